// Canvases drawing into images and pictures, and what they report.
#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <filesystem>
#include "ControlTypesOutput.h"
#include "QtTestApp.h"
#include "TempDir.h"
#include "controls/Forms.h"
#include "controls/Graphics.h"
#include "controls/Printers.h"
#include "controls/QtCanvas.h"
#include "controls/QtImage.h"

using namespace Controls;

namespace {

// Draws through canvases into images and TBitmap pictures, then reads the pixels back to check
// shapes, text, clipping and device figures. The fixture gives each test a fresh white image of 60
// by 40, and a TImageCanvas made on it paints straight into those pixels. TScreenCanvas has no
// surface of its own: it draws only between BeginPaint and EndPaint, on the canvas it is given.
// The Bitmap tests stand outside the fixture and call App() themselves, except the one that needs
// no application to exist.
class CanvasTest : public ::testing::Test {
protected:
  void SetUp() override {
    QxTest::App();
    image.fill(Qt::white);
  }
  // QRect's bottom() and right() are the last row and column inside the area, so both loops
  // include them: QRect(0, 0, 8, 40) counts x from 0 to 7. Only exact matches count, not blended
  // shades.
  int CountColour(const QRect& area, const QColor& c) const {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (image.pixelColor(x, y) == c) ++n;
    return n;
  }
  // QImage leaves new pixels unset, hence the fill in SetUp. RGB32 has no alpha, so each pixel
  // reads back opaque and compares equal to a plain QColor.
  QImage image{60, 40, QImage::Format_RGB32};
};

TEST_F(CanvasTest, FillRectIsHalfOpenAndUsesSystemColours) {
  {
    // The inner block ends the canvas before the image is read directly.
    TImageCanvas c(image);
    c.Brush().SetColor(Rtl::clRed);
    c.FillRect(Rect(2, 3, 5, 6));
    c.Brush().SetColor(Rtl::clHighlight);
    c.FillRect(Rect(10, 10, 11, 11));
    c.Brush().SetStyle(bsClear);
    c.FillRect(Rect(0, 0, 60, 40));  // a clear brush paints nothing
  }
  // x runs from 2 to 4 and y from 3 to 5, so 3 * 3 = 9 pixels. The count also shows that the later
  // fill with a clear brush did not cover them.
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
  // One pixel from the short line and ten from x = 10 to 19 of the long one; an end point drawn by
  // mistake would make it more.
  EXPECT_EQ(CountColour(image.rect(), Qt::black), 11);
}

TEST_F(CanvasTest, TextIsMeasuredAndClippedToTheRectangle) {
  TImageCanvas c(image);
  c.Font().SetColor(Rtl::clBlack);
  c.Brush().SetStyle(bsClear);
  // Measured before the font size changes, so it serves as the yardstick for the larger font
  // below.
  const TSize wide = c.TextExtent(u"WWW");
  EXPECT_GT(wide.cx, c.TextWidth(u"iii"));
  EXPECT_GT(c.TextHeight(u"W"), 5);
  c.Font().SetSize(16);
  EXPECT_GT(c.TextWidth(u"WWW"), wide.cx);
  c.Font().SetSize(8);

  const TRect clip = Rect(0, 0, 8, 40);
  // The text starts at x = 2 and four wide letters run well past x = 8, so the clip rectangle is
  // what stops the ink there.
  c.ExtTextOut(2, 2, ETO_CLIPPED, &clip, u"WWWW");
  const QColor ink(0, 0, 0);
  EXPECT_GT(CountColour(QRect(0, 0, 8, 40), ink), 0);
  EXPECT_EQ(CountColour(QRect(8, 0, 52, 40), ink), 0);

  // Text on a solid brush fills the character cells behind it.
  c.Brush().SetColor(Rtl::clYellow);
  // The brush was set to bsClear above and only its colour has changed since, so the yellow cell
  // expected here relies on SetColor making the brush solid again.
  c.TextOut(20, 20, u"x");
  EXPECT_EQ(c.Pixel(20, 20), Rtl::clYellow);
  EXPECT_EQ(c.PenPos(), Point(20 + c.TextWidth(u"x"), 20));
}

TEST_F(CanvasTest, InvertingTwiceRestoresEveryBackground) {
  TImageCanvas c(image);
  c.Brush().SetColor(Rtl::RGB(10, 200, 30));
  c.FillRect(Rect(0, 0, 30, 40));
  // The rectangle straddles the edge of the fill at x = 30, so one call inverts two backgrounds.
  c.InvertRect(Rect(20, 10, 40, 20));
  // Each channel becomes 255 minus itself: 10, 200, 30 gives 245, 55, 225. Doing that again gives
  // the old value, which is why a second call restores the pixels.
  EXPECT_EQ(c.Pixel(25, 15), Rtl::RGB(245, 55, 225));
  EXPECT_EQ(c.Pixel(35, 15), Rtl::clBlack);
  c.InvertRect(Rect(20, 10, 40, 20));
  EXPECT_EQ(c.Pixel(25, 15), Rtl::RGB(10, 200, 30));
  EXPECT_EQ(c.Pixel(35, 15), Rtl::clWhite);
}

TEST_F(CanvasTest, ClipRectAndAnUnboundCanvas) {
  TImageCanvas c(image);
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 60, 40));
  // The handle is the canvas's own address, so it is valid only as long as the canvas lives.
  EXPECT_EQ(c.Handle(), &c);
  TScreenCanvas unbound;
  EXPECT_FALSE(unbound.HandleAllocated());
  EXPECT_EQ(unbound.ClipRect(), TRect{});
  unbound.FillRect(Rect(0, 0, 5, 5));  // draws nowhere, harmlessly
  // Measuring needs a font but no surface, so it works on a canvas bound to nothing.
  EXPECT_GT(unbound.TextWidth(u"abc"), 0);
}

TEST_F(CanvasTest, AControlCanvasDrawsShiftedAndClippedOnTheCanvasOfItsWindow) {
  TImageCanvas window(image);
  TScreenCanvas own;
  // Binds the canvas to the window's surface with its origin at (10, 5); the clip rectangle is in
  // the canvas's own coordinates.
  own.BeginPaint(window, Point(10, 5), Rect(0, 0, 20, 10));
  EXPECT_EQ(own.ClipRect(), Rect(0, 0, 20, 10));
  own.Brush().SetColor(Rtl::clRed);
  own.FillRect(Rect(0, 0, 60, 40));
  own.Brush().SetColor(Rtl::clBlue);
  own.FillRect(Rect(0, 0, 1, 1));
  // Read back in its own coordinates.
  EXPECT_EQ(own.Pixel(0, 0), Rtl::clBlue);
  EXPECT_EQ(own.Pixel(19, 9), Rtl::clRed);
  own.EndPaint();
  EXPECT_FALSE(own.HandleAllocated());
  own.FillRect(Rect(0, 0, 60, 40));  // unbound again: nothing
  // The fill of 60 by 40 is cut to the clip of 20 by 10, which is 200 pixels, and one of them was
  // then painted blue. A fill that still worked after EndPaint would change the count.
  EXPECT_EQ(CountColour(image.rect(), QColor(255, 0, 0)), 20 * 10 - 1);
  EXPECT_EQ(image.pixelColor(10, 5), QColor(0, 0, 255));
  // The window's own drawing is where it was, unshifted.
  window.Brush().SetColor(Rtl::clLime);
  window.FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 255, 0));
}

TEST_F(CanvasTest, DeviceCapsComeFromTheSurfaceOfEachKindOfCanvas) {
  TImageCanvas c(image);
  TScreenCanvas unbound;
  TPrinter printer;
  printer.SetResolution(300);
  const int32_t dpi = Screen()->PixelsPerInch();
  struct Case {
    const char* name;
    HDC dc;
    int32_t dpiX, width, height;
  };
  // An unbound canvas and a null handle both answer with the screen's figures; a surface answers
  // with its own.
  for (const Case& k : {Case{"image", c.Handle(), image.logicalDpiX(), 60, 40},
                        Case{"unbound", unbound.Handle(), dpi, Screen()->Width(), Screen()->Height()},
                        Case{"none", nullptr, dpi, Screen()->Width(), Screen()->Height()},
                        Case{"printer", printer.Handle(), 300, printer.PageWidth(), printer.PageHeight()}}) {
    EXPECT_EQ(GetDeviceCaps(k.dc, LOGPIXELSX), k.dpiX) << k.name;
    EXPECT_EQ(GetDeviceCaps(k.dc, LOGPIXELSY), k.dpiX) << k.name;
    EXPECT_EQ(GetDeviceCaps(k.dc, HORZRES), k.width) << k.name;
    EXPECT_EQ(GetDeviceCaps(k.dc, PHYSICALHEIGHT), k.height) << k.name;
    // An index that is not known gives 0 and raises nothing.
    EXPECT_EQ(GetDeviceCaps(k.dc, 12345), 0) << k.name;
  }
}

TEST(Bitmap, DrawsThroughItsCanvasAndReadsBack) {
  QxTest::App();
  TBitmap picture(30, 20);
  EXPECT_EQ(picture.Width(), 30);
  EXPECT_EQ(picture.Height(), 20);
  EXPECT_FALSE(picture.Empty());
  EXPECT_EQ(picture.Pixel(0, 0), Rtl::clWhite);
  TCanvas& c = picture.Canvas();
  EXPECT_EQ(&picture.Canvas(), &c);  // kept
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 30, 20));
  EXPECT_EQ(GetDeviceCaps(c.Handle(), HORZRES), 30);
  c.Brush().SetColor(Rtl::clRed);
  c.FillRect(Rect(2, 2, 4, 4));
  EXPECT_EQ(picture.Pixel(3, 3), Rtl::clRed);
  EXPECT_EQ(c.Pixel(3, 3), Rtl::clRed);
  EXPECT_EQ(picture.Pixel(4, 4), Rtl::clWhite);
  // One point just outside each edge; -1 stands for no pixel, as the valid coordinates end at 29
  // and 19.
  for (const TPoint p : {Point(-1, 0), Point(0, -1), Point(30, 0), Point(0, 20)})
    EXPECT_EQ(picture.Pixel(p.X, p.Y), -1) << p.X << "," << p.Y;
  EXPECT_EQ(ImageOf(picture).pixelColor(3, 3), QColor(255, 0, 0));
}

TEST(Bitmap, ACopyKeepsItsPixelsWhileTheOriginalDrawsOn) {
  QxTest::App();
  TBitmap picture(10, 10);
  picture.Canvas().Brush().SetColor(Rtl::clBlue);
  picture.Canvas().FillRect(Rect(0, 0, 1, 1));
  const TBitmap copy = picture;
  EXPECT_TRUE(copy == picture);
  // Draws after the copy was taken, so the two must no longer share pixels: the copy stays white
  // at (5, 5) and the comparison turns unequal.
  picture.Canvas().FillRect(Rect(5, 5, 6, 6));
  EXPECT_EQ(copy.Pixel(5, 5), Rtl::clWhite);
  EXPECT_EQ(copy.Pixel(0, 0), Rtl::clBlue);
  EXPECT_FALSE(copy == picture);

  TBitmap moved = std::move(picture);
  EXPECT_EQ(moved.Pixel(5, 5), Rtl::clBlue);
  // A picture's pixels taken from an image are drawn on apart from it.
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  TBitmap fromImage = BitmapFromImage(image);
  fromImage.Canvas().SetPixel(1, 1, Rtl::clBlack);
  EXPECT_EQ(fromImage.Pixel(1, 1), Rtl::clBlack);
  EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 255, 255));
}

TEST(Bitmap, EmptyAndImpossiblePictures) {
  QxTest::App();
  TBitmap empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Pixel(0, 0), -1);
  EXPECT_FALSE(empty.Canvas().HandleAllocated());
  empty.Canvas().FillRect(Rect(0, 0, 5, 5));  // nowhere to draw
  // One zero side is enough to make a picture empty, and all empty pictures compare equal whatever
  // their other side; a negative side raises instead.
  EXPECT_TRUE(TBitmap(0, 7).Empty());
  EXPECT_TRUE(TBitmap(0, 7) == empty);
  EXPECT_THROW(TBitmap(-1, 5), Rtl::Exception);
  // The product is 2 to the power of 60 pixels, far past 32 bits, so the size must be refused
  // before it is multiplied in a narrow type.
  EXPECT_THROW(TBitmap(1 << 30, 1 << 30), Rtl::Exception);
}

// A program without Qt of its own (no application) still draws pictures;
// text, which needs the application's fonts, raises instead.
TEST(Bitmap, WithoutAnApplicationFillsAndRefusesText) {
  // Holds only in a process where App() has not run yet, because the application it makes lives
  // until after the last test.
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  TBitmap picture(8, 8);
  TCanvas& c = picture.Canvas();
  c.Brush().SetColor(Rtl::clRed);
  c.FillRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(picture.Pixel(1, 1), Rtl::clRed);
  EXPECT_THROW(c.TextOut(0, 0, u"x"), Rtl::Exception);
  EXPECT_THROW(c.ExtTextOut(0, 0, 0, nullptr, u"x"), Rtl::Exception);
  EXPECT_THROW(c.TextWidth(u"x"), Rtl::Exception);
  EXPECT_EQ(picture.Pixel(0, 0), Rtl::clRed);
}

TEST(Bitmap, SavesAsAPngThatReadsBackTheSame) {
  QxTest::App();
  QxTest::TempDir dir;
  TBitmap picture(12, 8);
  picture.Canvas().Brush().SetColor(Rtl::RGB(10, 200, 30));
  picture.Canvas().FillRect(Rect(0, 0, 6, 8));
  const Rtl::String file = dir.File("picture.png");
  picture.SaveToPng(file);
  QImage back;
  ASSERT_TRUE(back.load(QString::fromStdString(Rtl::ToUtf8(file)), "PNG"));
  // The loader may choose another pixel format than the picture's, so the image is converted to
  // the same format before the two are compared.
  EXPECT_TRUE(BitmapFromImage(back.convertToFormat(ImageOf(picture).format())) == picture);
  // Nothing to encode is a failure, and no file is left.
  const Rtl::String none = dir.File("none.png");
  EXPECT_THROW(TBitmap().SaveToPng(none), Rtl::Exception);
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(none)));
}

}  // namespace
