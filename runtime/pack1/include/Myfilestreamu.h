#pragma once
// Short (length-byte prefixed) strings on streams.
#include <string>
#include "rtl/Streams.h"

namespace Myfilestreamu {

// Writes one length byte, then the bytes (at most 255; longer raises).
void WriteShortString(Rtl::TStream& stream, const std::string& bytes);
// Reads one length byte and that many bytes; raises EReadError when short.
std::string ReadShortString(Rtl::TStream& stream);

}  // namespace Myfilestreamu
