// TCanvas drawing into images.
#include <gtest/gtest.h>
#include <QImage>
#include "Printers.h"
#include "QtTestApp.h"
#include "controls/Graphics.h"

using namespace Controls;

namespace {

class CanvasTest : public ::testing::Test {
protected:
  void SetUp() override {
    QxTest::App();
    image.fill(Qt::white);
  }
  int CountColour(const QRect& area, const QColor& c) const {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (image.pixelColor(x, y) == c) ++n;
    return n;
  }
  QImage image{60, 40, QImage::Format_RGB32};
};

TEST_F(CanvasTest, FillRectIsHalfOpenAndUsesSystemColours) {
  {
    TImageCanvas c(image);
    c.Brush().SetColor(Rtl::clRed);
    c.FillRect(Rect(2, 3, 5, 6));
    c.Brush().SetColor(Rtl::clHighlight);
    c.FillRect(Rect(10, 10, 11, 11));
    c.Brush().SetStyle(bsClear);
    c.FillRect(Rect(0, 0, 60, 40));  // a clear brush paints nothing
  }
  EXPECT_EQ(CountColour(image.rect(), QColor(255, 0, 0)), 9);
  EXPECT_EQ(image.pixelColor(4, 5), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(10, 10), QApplication::palette().color(QPalette::Highlight));
}

TEST_F(CanvasTest, LineToLeavesTheEndPointUndrawnAndMovesThePen) {
  TImageCanvas c(image);
  c.Pen().SetColor(Rtl::clBlack);
  c.MoveTo(5, 5);
  c.LineTo(5, 6);  // a single pixel, as grip dots are drawn
  c.MoveTo(10, 20);
  c.LineTo(20, 20);
  EXPECT_EQ(c.PenPos(), Point(20, 20));
  EXPECT_EQ(c.Pixel(5, 5), Rtl::clBlack);
  EXPECT_EQ(c.Pixel(5, 6), Rtl::clWhite);
  EXPECT_EQ(c.Pixel(10, 20), Rtl::clBlack);
  EXPECT_EQ(c.Pixel(19, 20), Rtl::clBlack);
  EXPECT_EQ(c.Pixel(20, 20), Rtl::clWhite);
  EXPECT_EQ(CountColour(image.rect(), Qt::black), 11);
}

TEST_F(CanvasTest, TextIsMeasuredAndClippedToTheRectangle) {
  TImageCanvas c(image);
  c.Font().SetColor(Rtl::clBlack);
  c.Brush().SetStyle(bsClear);
  const TSize wide = c.TextExtent(u"WWW");
  EXPECT_GT(wide.cx, c.TextWidth(u"iii"));
  EXPECT_GT(c.TextHeight(u"W"), 5);
  c.Font().SetSize(16);
  EXPECT_GT(c.TextWidth(u"WWW"), wide.cx);
  c.Font().SetSize(8);

  const TRect clip = Rect(0, 0, 8, 40);
  c.ExtTextOut(2, 2, ETO_CLIPPED, &clip, u"WWWW");
  const QColor ink(0, 0, 0);
  EXPECT_GT(CountColour(QRect(0, 0, 8, 40), ink), 0);
  EXPECT_EQ(CountColour(QRect(8, 0, 52, 40), ink), 0);

  // Text on a solid brush fills the character cells behind it.
  c.Brush().SetColor(Rtl::clYellow);
  c.TextOut(20, 20, u"x");
  EXPECT_EQ(c.Pixel(20, 20), Rtl::clYellow);
  EXPECT_EQ(c.PenPos(), Point(20 + c.TextWidth(u"x"), 20));
}

TEST_F(CanvasTest, InvertingTwiceRestoresEveryBackground) {
  TImageCanvas c(image);
  c.Brush().SetColor(Rtl::RGB(10, 200, 30));
  c.FillRect(Rect(0, 0, 30, 40));
  c.InvertRect(Rect(20, 10, 40, 20));
  EXPECT_EQ(c.Pixel(25, 15), Rtl::RGB(245, 55, 225));
  EXPECT_EQ(c.Pixel(35, 15), Rtl::clBlack);
  c.InvertRect(Rect(20, 10, 40, 20));
  EXPECT_EQ(c.Pixel(25, 15), Rtl::RGB(10, 200, 30));
  EXPECT_EQ(c.Pixel(35, 15), Rtl::clWhite);
}

TEST_F(CanvasTest, ClipRectAndAnUnboundCanvas) {
  TImageCanvas c(image);
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 60, 40));
  EXPECT_EQ(c.Handle(), &c);
  TCanvas unbound;
  EXPECT_FALSE(unbound.HandleAllocated());
  EXPECT_EQ(unbound.ClipRect(), TRect{});
  unbound.FillRect(Rect(0, 0, 5, 5));  // draws nowhere, harmlessly
  EXPECT_GT(unbound.TextWidth(u"abc"), 0);
}

}  // namespace
