/*
 * Counts characters in raw buffers and searches integer arrays with plain linear loops. Buffer
 * lengths come from the caller, and a NUL within the count does not end the scan. The array
 * searches compare values as unsigned, so a negative number ranks above every non-negative one.
 */
#include "bare_assemb2.h"

#include <cstddef>

namespace bare_assemb2 {

namespace {

template <typename Unit>
int32_t CountUnits(const Unit* text, int32_t count, Unit ch) {
  int32_t tally = 0;
  for (int32_t i = 0; i < count; ++i) tally += text[i] == ch;
  return tally;
}

// Backwards, so the first match met is the last occurrence.
int32_t LastIndexOf(const TArray_of_integer& values, uint32_t value) {
  for (size_t i = values.size(); i-- > 0;)
    if (static_cast<uint32_t>(values[i]) == value) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

int32_t Crh13sInPchar(const char* text, int32_t count) { return CountUnits<char>(text, count, '\r'); }

int32_t Crh13sInPWideChar(const char16_t* text, int32_t count) { return WideChrsInPWideChar(text, count, u'\r'); }

int32_t WideChrsInPWideChar(const char16_t* text, int32_t count, char16_t ch) {
  return CountUnits<char16_t>(text, count, ch);
}

int32_t PositionInArrayOfInteger(const TArray_of_integer& values, int32_t value, bool allBelowLength) {
  if (values.empty()) return -1;
  const auto v = static_cast<uint32_t>(value);
  // With all values known to be below the length, a larger one needs no search: 4 cannot occur
  // among four elements.
  if (allBelowLength && v >= values.size()) return -1;
  return LastIndexOf(values, v);
}

// For an empty array beyondEnd keeps the caller's value.
int32_t PositionInAscendingArrayOfInteger(const TArray_of_integer& values, int32_t value, bool& beyondEnd) {
  if (values.empty()) return -1;
  const auto v = static_cast<uint32_t>(value);
  beyondEnd = true;
  if (v > static_cast<uint32_t>(values.back())) return -1;
  beyondEnd = false;
  return LastIndexOf(values, v);
}

// A result of 0 means that the first element is bigger or that none is.
int32_t ScanForIntBigger(int32_t value, const TArray_of_integer& values, int32_t count) {
  const auto v = static_cast<uint32_t>(value);
  const int32_t* p = values.data();
  for (int32_t i = 0; i < count; ++i)
    if (static_cast<uint32_t>(p[i]) > v) return i;
  return 0;
}

}  // namespace bare_assemb2
