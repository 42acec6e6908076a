// Page rectangles from printing margins, on the application's printer.
#include "Printutilities.h"

#include <algorithm>
#include <cmath>

#include "controls/Printers.h"

namespace Printutilities {

// A negative margin counts as 0, and a unit other than the two metric ones is taken as inches.
// 2.54 centimetres and 25.4 millimetres both give 1.
double MarginInInches(float Margin, Wdef::TPrint_measurement_units Units) {
  const double m = std::max(0.0, static_cast<double>(Margin));
  switch (Units) {
    case Wdef::pmuCentimetres: return m / 2.54;
    case Wdef::pmuMillimetres: return m / 25.4;
    case Wdef::pmuInches: break;
  }
  return m;
}

void SetPrinterSizesToMargins(float LeftMargin, float RightMargin, float TopMargin, float BottomMargin,
                              Wdef::TPrint_measurement_units Units, Wdef::TQXPrinter_rec& PrinterRec) {
  // The margins are stored as given, negative ones included; only the rectangle below uses the
  // clamped values.
  PrinterRec.margin_left = LeftMargin;
  PrinterRec.margin_top = TopMargin;
  PrinterRec.margin_right = RightMargin;
  PrinterRec.margin_bottom = BottomMargin;
  PrinterRec.units = Units;
  Controls::TPrinter* printer = Controls::Printer();
  const int32_t dpiX = printer->PixelsPerInchX();
  const int32_t dpiY = printer->PixelsPerInchY();
  // Rounds to the nearest device pixel: 12.7 mm at 600 dpi is 0.5 inch, so 300.
  const auto pixels = [&](float margin, int32_t dpi) {
    return static_cast<int32_t>(std::lround(MarginInInches(margin, Units) * dpi));
  };
  const int32_t width = printer->PageWidth();
  const int32_t height = printer->PageHeight();
  Controls::TRect& r = PrinterRec.page_rect;
  // Left and Top must be set first, since they are the lower limits of Right and Bottom. With a
  // width of 5000 and side margins of 3000 pixels each, Right would be 2000 but is raised to 3000:
  // an empty rectangle, not an inverted one.
  r.Left = std::min(width, pixels(LeftMargin, dpiX));
  r.Top = std::min(height, pixels(TopMargin, dpiY));
  r.Right = std::max(r.Left, width - pixels(RightMargin, dpiX));
  r.Bottom = std::max(r.Top, height - pixels(BottomMargin, dpiY));
}

}  // namespace Printutilities
