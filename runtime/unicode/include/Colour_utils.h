#pragma once
// The palette of named colours that colour choosers offer, and two sets
// that classify its entries.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include "rtl/Colors.h"

namespace Colour_utils {

struct TNamedColour {
  std::u16string_view Name;
  Rtl::TColor Colour;
};

constexpr int32_t StandardColourCount = 38;

// Entries in a fixed order; 0 to 2 stand for the button face, highlight and
// active caption system colours (their stored values are the classic ones).
extern const TNamedColour Standard_Colours[StandardColourCount];

// A set over the colour indexes 0 to 39, one bit per index.
class TColourIndexSet {
public:
  constexpr TColourIndexSet(std::initializer_list<int32_t> members) {
    for (int32_t i : members)
      if (InRange(i)) FBits |= uint64_t{1} << i;
  }
  // An index outside 0..39 is never a member.
  constexpr bool Contains(int32_t index) const { return InRange(index) && ((FBits >> index) & 1u) != 0; }

private:
  static constexpr bool InRange(int32_t i) { return i >= 0 && i <= 39; }
  uint64_t FBits = 0;
};

// Indexes that stand for a system colour of the platform.
extern const TColourIndexSet WindowsColours;
// Light colours: their text needs a grey ground to be read.
extern const TColourIndexSet LightColours;

}  // namespace Colour_utils
