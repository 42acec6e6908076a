#pragma once
// Printing margins and the page rectangle they give on the current printer.
#include "controls/Types.h"

namespace Wdef {

// The unit of printing margins.
enum TPrint_measurement_units { pmuInches, pmuCentimetres, pmuMillimetres };

struct TQXPrinter_rec {
  float margin_left = 0;    // margin 1
  float margin_top = 0;     // margin 2
  float margin_right = 0;   // margin 3
  float margin_bottom = 0;  // margin 4
  TPrint_measurement_units units = pmuInches;
  // The printable area within the margins, in device pixels of the printer
  // (from the sheet's top-left corner).
  Controls::TRect page_rect;
};

}  // namespace Wdef
