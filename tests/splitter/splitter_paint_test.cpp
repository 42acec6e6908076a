// Painting of the bar and its snap buttons into images, classic and themed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <functional>
#include <utility>
#include <vector>

#include "SplitterLayout.h"
#include "SplitterWindows.h"
#include "controls/Forms.h"
#include "controls/QtImage.h"

using namespace Controls;
using namespace SplitterTest;

namespace {

// These are opaque ARGB values, so they can be compared directly with pixels of the Format_ARGB32
// images that Paint() returns.
constexpr QRgb kFace = 0xFFFF0000;   // SnapButtonColor clRed
constexpr QRgb kDots = 0xFF0000FF;   // SnapButtonDotColor clBlue
constexpr QRgb kArrow = 0xFF00FF00;  // SnapButtonArrowColor clLime

// A horizontal bar 200 x 9 between two panels; bevel inset 2, so the left
// button is Bounds(50, 1, 50, 7) and the right one Bounds(100, 1, 50, 7).
class SplitterPaint : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    // The layout is shrunk so that the pixel positions in the tests are small and fixed. The
    // buttons together cover the middle half of the 200 pixels, 50..149, and leave plain bar on
    // both sides.
    l = MakeLayout(true, true, true);
    l.parent->SetBounds(0, 0, 200, 120);
    l.a->SetHeight(40);
    l.bar->SetHeight(9);
    SplitterTest::FinishLoading(*l.bar);
    l.bar->SetShowSnapButton(true);
    l.bar->SetSnapButtonColor(Rtl::clRed);
    l.bar->SetSnapButtonDotColor(Rtl::clBlue);
    l.bar->SetSnapButtonArrowColor(Rtl::clLime);
    // The three button colours count in the classic look. Tests of the themed look switch it on
    // themselves.
    l.bar->SetUseXPThemes(false);
    // Every pixel position below depends on this geometry, so a wrong layout stops the test here
    // instead of failing in many places.
    ASSERT_EQ(l.bar->Width(), 200);
    ASSERT_EQ(l.bar->Top(), 40);
  }

  // The image is bar-local, so pictures taken before and after the bar has moved can be compared
  // pixel by pixel.
  QImage Paint() { return PaintControlToImage(*l.bar).convertToFormat(QImage::Format_ARGB32); }

  // The press at x 10 is outside the buttons at 50..149, so it starts a drag at once. The move
  // asks for 40 - 60 - 4 = -24, far below the minimum, and auto-snap takes the bar to the top on
  // release.
  void SnapToTheTop() {
    l.bar->SetAutoSnap(true);
    SendPress(*l.bar, 10, 4);
    SendMove(*l.bar, 10, -60);
    SendRelease(*l.bar, 10, -60);
    ASSERT_TRUE(l.bar->SnappedLeft());
  }

  TLayout l;
};

QRgb ToQRgb(TColor c) {
  // A system colour such as clBtnFace is not an RGB value yet and has to be resolved before its
  // parts are read. qRgb makes the result opaque, like the image pixels.
  const TColor rgb = ColorToRGB(c);
  return qRgb(Rtl::GetRValue(rgb), Rtl::GetGValue(rgb), Rtl::GetBValue(rgb));
}

// Columns of the image whose pixels include colour c, as [first, last] runs.
std::vector<std::pair<int, int>> ColumnRuns(const QImage& image, QRgb c) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < image.width(); ++x) {
    bool has = false;
    // One matching pixel is enough for the column, so the inner loop stops at the first hit.
    for (int y = 0; y < image.height() && !has; ++y) has = image.pixel(x, y) == c;
    if (!has) continue;
    // A column next to the last run extends it, and a gap starts a new run. Columns 4, 5, 6 and 9
    // give [4, 6] and [9, 9].
    if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
    else runs.push_back({x, x});
  }
  return runs;
}

// +1: the glyph widens downwards (points up); -1: it narrows (points down).
int VerticalPointing(const QImage& image, const TRect& r, QRgb c) {
  // Rows without the colour are skipped, so r may be taller than the glyph. Widths 1, 3, 5 from
  // top to bottom give +1, and 5, 3, 1 give -1.
  std::vector<int> widths;
  for (int y = r.Top; y < r.Bottom; ++y) {
    int n = 0;
    for (int x = r.Left; x < r.Right; ++x) n += image.pixel(x, y) == c;
    if (n > 0) widths.push_back(n);
  }
  // A single row, or equal first and last rows, has no direction. The 0 returned here fails a
  // check for either side.
  if (widths.size() < 2 || widths.front() == widths.back()) return 0;
  return widths.front() < widths.back() ? +1 : -1;
}

// Right and Bottom are exclusive, and r has to lie inside both images.
bool SameArea(const QImage& a, const QImage& b, const TRect& r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

}  // namespace

TEST_F(SplitterPaint, ClassicButtonsFillTheirRectangles) {
  struct Case {
    const char* name;
    bool snapTopLeft, snapBottomRight, invert;
    // Each fill is one pixel short of its button at both ends: 50..99 gives 51..98. When one side
    // is refused, the remaining button takes the whole of 50..149, hence 51..148.
    std::vector<std::pair<int, int>> faceColumns;  // the fills, inside each frame
  };
  const std::vector<Case> cases = {
      {"both", true, true, false, {{51, 98}, {101, 148}}},
      {"inverted", true, true, true, {{51, 98}, {101, 148}}},
      {"left only", true, false, false, {{51, 148}}},
      {"right only", false, true, false, {{51, 148}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    l.bar->SetSnapTopLeft(c.snapTopLeft);
    l.bar->SetSnapBottomRight(c.snapBottomRight);
    // Inverting must not change the filled areas, so this row expects the same columns as "both".
    l.bar->SetInvertSnapButtons(c.invert);
    l.bar->SetShowSnapButton(true);
    const QImage image = Paint();
    EXPECT_EQ(ColumnRuns(image, kFace), c.faceColumns);
    // Outside the buttons: the panel's face.
    EXPECT_EQ(image.pixel(20, 4), ToQRgb(Rtl::clBtnFace));
  }
}

TEST_F(SplitterPaint, ClassicFaceHasGripDotsAndArrowsPointingToTheirSide) {
  const QImage image = Paint();
  // Grip dots every second pixel from (64, 3) to (84, 5) on the left button.
  EXPECT_EQ(image.pixel(64, 3), kDots);
  // (84, 5) is ten steps of two to the right of the first dot and one step down. The next two
  // checks look between the dots, where the face colour must show through.
  EXPECT_EQ(image.pixel(84, 5), kDots);
  EXPECT_EQ(image.pixel(65, 3), kFace);
  EXPECT_EQ(image.pixel(64, 4), kFace);
  // x 86 would be the next dot in the row, but the second arrow begins at 89.
  EXPECT_NE(image.pixel(86, 3), kDots) << "the dots keep clear of the arrows";
  // Two arrows per button, near its ends.
  EXPECT_EQ(ColumnRuns(image, kArrow), (std::vector<std::pair<int, int>>{{54, 60}, {89, 95}, {104, 110}, {139, 145}}));
  // Each arrow is measured in its own box over the full bar height. The right edge is exclusive,
  // so 54..60 becomes 54 to 61.
  EXPECT_EQ(VerticalPointing(image, Rect(54, 0, 61, 9), kArrow), +1) << "top button points up";
  EXPECT_EQ(VerticalPointing(image, Rect(89, 0, 96, 9), kArrow), +1);
  EXPECT_EQ(VerticalPointing(image, Rect(104, 0, 111, 9), kArrow), -1) << "bottom button points down";
}

TEST_F(SplitterPaint, ArrowsTurnAfterASnap) {
  SnapToTheTop();
  const QImage image = Paint();
  EXPECT_EQ(VerticalPointing(image, Rect(54, 0, 61, 9), kArrow), -1) << "back down, where the bar came from";
  EXPECT_EQ(VerticalPointing(image, Rect(89, 0, 96, 9), kArrow), -1);
  EXPECT_EQ(VerticalPointing(image, Rect(104, 0, 111, 9), kArrow), -1) << "the bottom side is not snapped";
}

TEST_F(SplitterPaint, ShortBarHasNoArrows) {
  // A bar aligned to an edge gets its length from the parent, so the alignment has to go before
  // the width can be set. The pair 26 and 27 pins the exact length at which arrows appear.
  l.bar->SetAlign(alNone);
  l.bar->SetBounds(0, 40, 26, 9);
  EXPECT_TRUE(ColumnRuns(Paint(), kArrow).empty());
  l.bar->SetWidth(27);
  EXPECT_FALSE(ColumnRuns(Paint(), kArrow).empty());
}

TEST_F(SplitterPaint, HiddenButtonsLeaveThePlainPanel) {
  l.bar->SetShowSnapButton(false);
  const QImage image = Paint();
  EXPECT_TRUE(ColumnRuns(image, kFace).empty());
  EXPECT_TRUE(ColumnRuns(image, kArrow).empty());
  EXPECT_TRUE(ColumnRuns(image, kDots).empty());
}

TEST_F(SplitterPaint, ThemedLookUsesTheThemeNotTheButtonColours) {
  l.bar->SetUseXPThemes(true);
  const QImage withButtons = Paint();
  EXPECT_TRUE(ColumnRuns(withButtons, kFace).empty());
  EXPECT_TRUE(ColumnRuns(withButtons, kArrow).empty());
  l.bar->SetShowSnapButton(false);
  const QImage plain = Paint();
  // The area is split at x 50, where the buttons begin. Left of it the two pictures must match,
  // and from 50 to 149 they must differ.
  EXPECT_TRUE(SameArea(withButtons, plain, Rect(0, 0, 50, 9))) << "the background is the same element";
  EXPECT_FALSE(SameArea(withButtons, plain, Rect(50, 0, 150, 9))) << "the buttons are drawn over it";
}

TEST_F(SplitterPaint, ThemedArrowsTurnAfterASnap) {
  l.bar->SetUseXPThemes(true);
  // This has to be taken before the snap, as it is the reference with the arrows in their first
  // direction.
  const QImage before = Paint();
  SnapToTheTop();
  const QImage after = Paint();
  // Arrow boxes of the themed look: 14 pixels wide, 3 in from each end.
  EXPECT_FALSE(SameArea(before, after, Rect(54, 0, 68, 9))) << "the top button's arrows turn";
  EXPECT_TRUE(SameArea(before, after, Rect(100, 0, 150, 9))) << "the bottom button is unchanged";
}

namespace {

// Counts the paints that reach the control and then draws as usual. The count is public so that
// the test can reset it before each change.
class TCountingSplitter : public myElSplit3::TmyElButtonedSplitter {
public:
  using TmyElButtonedSplitter::TmyElButtonedSplitter;
  void Paint() override {
    ++paints;
    TmyElButtonedSplitter::Paint();
  }
  int paints = 0;
};

}  // namespace

TEST(SplitterRepaint, ColoursRepaintOnlyShownButtonsAndInvertingAlwaysRepaints) {
  EnsureApplication();
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 200);
  auto* bar = new TCountingSplitter(&form);
  bar->SetParent(&form);
  form.HandleNeeded();
  // Qt sends no paint events to a hidden widget, so the form has to be shown before anything can
  // be counted.
  form.Show();
  QCoreApplication::processEvents();
  // Repaints are posted, not done at once. The first processEvents clears those left from earlier
  // steps, and the second delivers the ones caused by the change. Qt may merge several updates
  // into one, so the checks ask for none or some, not for an exact number.
  auto paintsAfter = [&](const std::function<void()>& change) {
    QCoreApplication::processEvents();
    bar->paints = 0;
    change();
    QCoreApplication::processEvents();
    return bar->paints;
  };
  // The buttons are not shown yet, so a new colour changes nothing on the screen. These three
  // checks have to come before SetShowSnapButton(true).
  EXPECT_EQ(paintsAfter([&] { bar->SetSnapButtonColor(Rtl::clRed); }), 0);
  EXPECT_EQ(paintsAfter([&] { bar->SetSnapButtonDotColor(Rtl::clRed); }), 0);
  EXPECT_EQ(paintsAfter([&] { bar->SetSnapButtonArrowColor(Rtl::clRed); }), 0);
  EXPECT_GT(paintsAfter([&] { bar->SetInvertSnapButtons(true); }), 0);
  EXPECT_GT(paintsAfter([&] { bar->SetShowSnapButton(true); }), 0);
  EXPECT_GT(paintsAfter([&] { bar->SetSnapButtonColor(Rtl::clBlue); }), 0);
  // The same colour is set a second time, and the setter must see that nothing has changed.
  EXPECT_EQ(paintsAfter([&] { bar->SetSnapButtonColor(Rtl::clBlue); }), 0) << "unchanged";
}
