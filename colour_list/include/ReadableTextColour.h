#pragma once
// The text colour that reads best on a given ground: black or white,
// whichever contrasts more with it.
#include "rtl/Colors.h"

namespace ColourListBox {

// System colours are taken at their current value.
Rtl::TColor ReadableTextColour(Rtl::TColor ground);

}  // namespace ColourListBox
