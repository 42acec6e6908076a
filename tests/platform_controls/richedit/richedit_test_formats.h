#pragma once
// Plain colours and a one-call format record for the rich edit's format tests.
#include <cstdint>

#include "controls/RichEdit.h"

namespace RichEditTest {

constexpr Controls::TColor kGreen = 0x00FF00;
constexpr Controls::TColor kRed = 0x0000FF;
constexpr Controls::TColor kBlue = 0xFF0000;

inline Controls::CHARFORMAT2W Format(uint32_t mask, Controls::TColor text, Controls::TColor back,
                                     uint32_t effects = 0) {
  Controls::CHARFORMAT2W f;
  f.dwMask = mask;
  f.dwEffects = effects;
  f.crTextColor = text;
  f.crBackColor = back;
  return f;
}

}  // namespace RichEditTest
