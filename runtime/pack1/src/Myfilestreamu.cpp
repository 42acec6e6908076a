/*
 * Stores a string as one length byte followed by its bytes, and reads it back the same way.
 */
#include "Myfilestreamu.h"

#include "rtl/Exception.h"

namespace Myfilestreamu {

void WriteShortString(Rtl::TStream& stream, const std::string& bytes) {
  // Checked before anything is written: 256 would narrow to a length byte of 0.
  if (bytes.size() > 255) throw Rtl::EWriteError(u"A short string holds at most 255 bytes");
  const auto length = static_cast<uint8_t>(bytes.size());
  stream.WriteBuffer(&length, 1);
  stream.WriteBuffer(bytes.data(), length);
}

std::string ReadShortString(Rtl::TStream& stream) {
  uint8_t length = 0;
  stream.ReadBuffer(&length, 1);
  std::string bytes(length, '\0');
  stream.ReadBuffer(bytes.data(), length);
  return bytes;
}

}  // namespace Myfilestreamu
