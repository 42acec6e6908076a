#pragma once
// Stream strings and small containers of the shared runtime.
#include "rtl/Streams.h"
#include "rtl/String.h"

namespace Useful_classes {

// A 32-bit length in units, then the UTF-16LE units.
void WriteAString(Rtl::TStream& stream, const Rtl::String& s);
// Reads back what WriteAString wrote; raises EReadError when the stream holds
// less than the length says.
Rtl::String ReadAString(Rtl::TStream& stream);

}  // namespace Useful_classes
