/*
 * Checks that page margins in inches, centimetres or millimetres become a rectangle in device
 * pixels, using a printer of known resolution and paper installed for the test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Printutilities.h"
#include "controls/Printers.h"

using namespace Controls;

TEST(PrinterSizesToMargins, TurnEveryUnitIntoDevicePixelsOfTheSheet) {
  TPrinter* printer = SetPrinter(std::make_unique<TPrinter>());
  printer->SetResolution(600);
  printer->SetPaper(ppLetter);
  struct Case {
    float left, right, top, bottom;
    Wdef::TPrint_measurement_units units;
    TRect rect;
  };
  // Letter at 600 dots per inch is 5100 by 6600 pixels, so a right margin of 1 inch ends at 4500.
  // In the last row -1 becomes 0, and edges that would cross stop at the opposite one.
  for (const Case& c : {Case{1.0f, 1.0f, 1.5f, 1.0f, Wdef::pmuInches, Rect(600, 900, 4500, 6000)},
                        Case{2.54f, 5.08f, 1.27f, 0.0f, Wdef::pmuCentimetres, Rect(600, 300, 3900, 6600)},
                        Case{25.4f, 25.4f, 25.4f, 50.8f, Wdef::pmuMillimetres, Rect(600, 600, 4500, 5400)},
                        Case{6.0f, 6.0f, -1.0f, 20.0f, Wdef::pmuInches, Rect(3600, 0, 3600, 0)}}) {
    Wdef::TQXPrinter_rec rec;
    Printutilities::SetPrinterSizesToMargins(c.left, c.right, c.top, c.bottom, c.units, rec);
    EXPECT_EQ(rec.page_rect, c.rect) << c.left << " " << c.units;
    EXPECT_EQ(rec.units, c.units);
    EXPECT_FLOAT_EQ(rec.margin_left, c.left);
    EXPECT_FLOAT_EQ(rec.margin_top, c.top);
    EXPECT_FLOAT_EQ(rec.margin_right, c.right);
    EXPECT_FLOAT_EQ(rec.margin_bottom, c.bottom);
  }
  SetPrinter(nullptr);
}
