#pragma once
// A new, empty file beside another, for writing a replacement that is
// renamed over the original only once it is whole.
#include "rtl/String.h"

namespace Rtl {

// Creates "<target>.~<pid>-<n>" exclusively and never through a link, so
// that no existing file is opened in its place, and returns its name.
// Raises EFCreateError naming the target when no such file can be made.
String CreateSiblingFile(const String& target);

}  // namespace Rtl
