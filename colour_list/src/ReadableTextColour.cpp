#include "ReadableTextColour.h"

#include <cmath>

#include "controls/Graphics.h"

namespace ColourListBox {

namespace {

// The share of light of one sRGB channel.
double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

Rtl::TColor ReadableTextColour(Rtl::TColor ground) {
  const Rtl::TColor rgb = Controls::ColorToRGB(ground);
  const double luminance = 0.2126 * Linear(Rtl::GetRValue(rgb)) + 0.7152 * Linear(Rtl::GetGValue(rgb)) +
                           0.0722 * Linear(Rtl::GetBValue(rgb));
  // Contrast ratios (L1 + 0.05) / (L2 + 0.05) against black and white.
  const double withBlack = (luminance + 0.05) / 0.05;
  const double withWhite = 1.05 / (luminance + 0.05);
  return withBlack >= withWhite ? Rtl::clBlack : Rtl::clWhite;
}

}  // namespace ColourListBox
