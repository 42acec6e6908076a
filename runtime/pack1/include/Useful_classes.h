#pragma once
// Stream strings and small containers of the shared runtime.
#include <cstdint>
#include <vector>
#include "rtl/Streams.h"
#include "rtl/String.h"

namespace Useful_classes {

// A 32-bit length in units, then the UTF-16LE units.
void WriteAString(Rtl::TStream& stream, const Rtl::String& s);
// Reads back what WriteAString wrote; raises EReadError when the stream holds
// less than the length says.
Rtl::String ReadAString(Rtl::TStream& stream);

// A plain value (integer, flag byte, double) in the machine's byte order,
// which on every supported target is little-endian. Reading raises
// EReadError when the stream is short.
template <class T>
void WriteValue(Rtl::TStream& stream, T value) {
  stream.WriteBuffer(&value, sizeof value);
}
template <class T>
T ReadValue(Rtl::TStream& stream) {
  T value{};
  stream.ReadBuffer(&value, sizeof value);
  return value;
}

// A pair of 32-bit integers: a section (start, length) or a highlight
// (position, length).
struct double_longint_rec {
  int32_t first = 0;
  int32_t second = 0;
};

// An ordered list of pairs.
class TDoubleLongIntList {
public:
  TDoubleLongIntList() = default;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Raises Rtl::Exception for an index outside 0 .. Count - 1.
  double_longint_rec GetADouble(int32_t index) const;
  int32_t Add(int32_t first, int32_t second);
  int32_t Add(const double_longint_rec& item) { return Add(item.first, item.second); }
  void Put(int32_t index, const double_longint_rec& item);
  void Clear() { FItems.clear(); }
  void Reserve(size_t n) { FItems.reserve(n); }

private:
  std::vector<double_longint_rec> FItems;
};

}  // namespace Useful_classes
