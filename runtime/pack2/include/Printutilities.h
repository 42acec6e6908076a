#pragma once
// Turning printing margins into a page rectangle. Implemented by
// QX6GeneralRuntimePack2.
#include "Wdef.h"

namespace Printutilities {

// Sets PrinterRec's margins and unit, and its page_rect to the sheet of the
// application's current printer less the margins, in its device pixels. The
// rectangle is empty (right at left, bottom at top) when the margins leave
// no room; negative margins count as 0.
void SetPrinterSizesToMargins(float LeftMargin, float RightMargin, float TopMargin, float BottomMargin,
                              Wdef::TPrint_measurement_units Units, Wdef::TQXPrinter_rec& PrinterRec);

// The length of a margin in inches.
double MarginInInches(float Margin, Wdef::TPrint_measurement_units Units);

}  // namespace Printutilities
