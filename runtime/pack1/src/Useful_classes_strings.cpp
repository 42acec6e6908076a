/*
 * Stores a string in a stream as a 32-bit count of UTF-16 units, then the units themselves with no
 * terminator, and reads it back in the same order.
 */
#include <bit>

#include "Useful_classes.h"
#include "rtl/Exception.h"

namespace Useful_classes {

static_assert(std::endian::native == std::endian::little, "strings are stored as UTF-16LE");

void WriteAString(Rtl::TStream& stream, const Rtl::String& s) {
  int32_t length = static_cast<int32_t>(s.size());
  stream.WriteBuffer(&length, sizeof length);
  // Two bytes per unit: "abc" takes 4 + 6 = 10 bytes with its count, an empty string just 4.
  stream.WriteBuffer(s.data(), static_cast<int64_t>(s.size()) * 2);
}

Rtl::String ReadAString(Rtl::TStream& stream) {
  int32_t length = 0;
  stream.ReadBuffer(&length, sizeof length);
  // Checked before allocating, so a damaged length cannot ask for gigabytes.
  if (length < 0 || static_cast<int64_t>(length) * 2 > stream.Size() - stream.Position())
    throw Rtl::EReadError(u"Stream read error: string length " + Rtl::IntToStr(length) + u" exceeds the data");
  Rtl::String s(static_cast<size_t>(length), u'\0');
  stream.ReadBuffer(s.data(), static_cast<int64_t>(length) * 2);
  return s;
}

}  // namespace Useful_classes
