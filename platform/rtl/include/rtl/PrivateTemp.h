#pragma once
// A folder of the user's own under the shared temporary folder, for files
// whose names others could guess (extracted entries, print files): created
// with mode 0700 and accepted only when it is a real folder owned by the user
// that nobody else may enter, so no other user can plant links in it.
#include <optional>
#include "rtl/String.h"

namespace Rtl {

// GetTempDir() + prefix + "-" + uid + "/", or nothing when it cannot be made
// or is not private.
std::optional<String> PrivateTempDir(const String& prefix);

}  // namespace Rtl
