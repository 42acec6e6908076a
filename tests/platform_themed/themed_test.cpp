// The themed panel, the message hook and the drawing routines.
#include <gtest/gtest.h>
#include <QImage>
#include <memory>
#include "ControlTypesOutput.h"
#include "QtTestApp.h"
#include "controls/Forms.h"
#include "controls/QtCanvas.h"
#include "controls/QtImage.h"
#include "themed/Drawing.h"
#include "themed/ElHook.h"
#include "themed/ElPanel.h"

using namespace Controls;
using namespace Themed;

namespace {

// Resolves a system colour such as clBtnFace to its RGB value, so that it can be compared with a
// pixel.
QColor Q(Rtl::TColor c) {
  const Rtl::TColor rgb = ColorToRGB(c);
  return QColor(Rtl::GetRValue(rgb), Rtl::GetGValue(rgb), Rtl::GetBValue(rgb));
}

TEST(ElHook, ReportsVisibilityChangesAfterTheyHappen) {
  TForm form(nullptr);
  auto* watched = new TWinControl(&form);
  TElHook hook(nullptr);
  std::vector<bool> seen;
  hook.OnAfterProcess = [&](Rtl::TObject* sender, TMessage& msg, bool&) {
    EXPECT_EQ(sender, &hook);
    // Other messages come through the hook as well, so they are filtered out. Reading Visible()
    // here shows that the control has already taken on its new state.
    if (msg.Msg == CM_VISIBLECHANGED) seen.push_back(watched->Visible());
  };
  hook.SetControl(watched);
  watched->Hide();  // not active yet
  hook.SetActive(true);
  watched->Show();
  watched->Hide();
  hook.SetActive(false);
  watched->Show();
  // The first Hide and the last Show fall outside the active period, which leaves one true and one
  // false.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));

  // A freed control is let go of; later changes elsewhere reach nobody.
  hook.SetActive(true);
  delete watched;
  EXPECT_EQ(hook.Control(), nullptr);
  TWinControl other(nullptr);
  other.Hide();
  EXPECT_EQ(seen.size(), 2u);
}

TEST(ElHook, BeforeProcessCanKeepAMessageFromTheControl) {
  TWinControl c(nullptr);
  TElHook hook(nullptr);
  hook.SetControl(&c);
  hook.SetActive(true);
  // Setting handled for WM_SIZE keeps that message from the control, so OnResize stays silent. The
  // new width is still stored, as it does not depend on the message.
  hook.OnBeforeProcess = [](Rtl::TObject*, TMessage& msg, bool& handled) { handled = msg.Msg == WM_SIZE; };
  int resized = 0;
  c.OnResize = [&](Rtl::TObject*) { ++resized; };
  c.SetWidth(50);
  EXPECT_EQ(resized, 0);
  EXPECT_EQ(c.Width(), 50);
}

TEST(ElPanel, BevelsShrinkTheAlignedAreaAndThemesCanBeSwitchedOff) {
  TCustomElPanel panel(nullptr);
  panel.SetBounds(0, 0, 100, 50);
  auto child = std::make_unique<TWinControl>(nullptr);
  child->SetAlign(alClient);
  child->SetParent(&panel);
  EXPECT_EQ(child->BoundsRect(), Rect(1, 1, 99, 49));  // raised outer bevel of width 1
  panel.SetBevelInner(bvLowered);
  panel.SetBevelWidth(2);
  panel.SetBorderWidth(1);
  // The margin is the outer bevel of 2, the inner bevel of 2 and the border of 1, so 5 on all
  // sides: 100 - 5 = 95 and 50 - 5 = 45.
  EXPECT_EQ(child->BoundsRect(), Rect(5, 5, 95, 45));
  panel.SetBevelWidth(0);
  // A bevel width below 1 is raised to 1.
  EXPECT_EQ(panel.BevelWidth(), 1);

  EXPECT_TRUE(panel.UseXPThemes());
  EXPECT_NE(panel.UseThemeMode(), ttmNone);
  panel.SetUseXPThemes(false);
  EXPECT_FALSE(panel.GetUseXPThemes());
  EXPECT_EQ(panel.UseThemeMode(), ttmNone);
  // Takes the child off the panel first; the unique_ptr then frees it ahead of the panel, since
  // locals are destroyed in reverse order.
  child->SetParent(nullptr);
}

TEST(ElPanel, ClassicPaintDrawsFaceAndBevels) {
  QxTest::App();
  TForm form(nullptr);
  form.SetBounds(0, 0, 40, 30);
  auto* panel = new TCustomElPanel(&form);
  panel->SetBounds(0, 0, 40, 30);
  panel->SetBevelInner(bvLowered);
  panel->SetParent(&form);
  // The panel fills the form, so its bevels lie on the image's edge. With a bevel width of 1 the
  // outer bevel is at pixel 0 and the inner one at pixel 1, and they end at (39, 29) and (38, 28).
  const QImage image = PaintControlToImage(form);
  EXPECT_EQ(image.pixelColor(0, 0), Q(Rtl::clBtnHighlight));    // outer raised: light top-left
  EXPECT_EQ(image.pixelColor(39, 29), Q(Rtl::clBtnShadow));      // and dark bottom-right
  EXPECT_EQ(image.pixelColor(1, 1), Q(Rtl::clBtnShadow));        // inner lowered: dark top-left
  EXPECT_EQ(image.pixelColor(38, 28), Q(Rtl::clBtnHighlight));
  EXPECT_EQ(image.pixelColor(20, 15), Q(Rtl::clBtnFace));
}

// Renders a drawing routine into a small white image.
template <class F>
QImage Draw(int w, int h, F f) {
  QxTest::App();
  QImage image(w, h, QImage::Format_RGB32);
  // Rows shows white as ".", so whatever a routine leaves untouched stays a dot.
  image.fill(Qt::white);
  TImageCanvas c(image);
  f(c);
  return image;
}

// Turns an image into one string per pixel row, with "." for white and "#" for any other colour.
// Comparisons therefore test the shape and not the colour, and a pixel drawn in white looks
// untouched.
std::vector<std::string> Rows(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) row += image.pixelColor(x, y) == QColor(Qt::white) ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

TEST(Drawing, ArrowsPointTheirWayCentredInTheirRectangle) {
  struct TCase {
    TArrowDirection Direction;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {adRight, {"......", ".#....", ".##...", ".###..", ".##...", ".#....", "......"}},
      {adLeft, {"......", "...#..", "..##..", ".###..", "..##..", "...#..", "......"}},
      {adUp, {"......", "...#..", "..###.", ".#####", "......", "......", "......"}},
      {adDown, {"......", ".#####", "..###.", "...#..", "......", "......", "......"}},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Direction);
    // Arrows pointing up or down get 5 by 3 pixels and those pointing sideways 3 by 5. Both leave
    // a margin in the 6 by 7 image, so drawing outside the rectangle would show up.
    const TRect r = tc.Direction == adUp || tc.Direction == adDown ? Rect(1, 1, 6, 4) : Rect(1, 1, 4, 6);
    const QImage image =
        Draw(6, 7, [&](TCanvas& c) { DrawArrow(&c, tc.Direction, r, Rtl::clBlack, true); });
    EXPECT_EQ(Rows(image), tc.Expected);
  }
}

TEST(Drawing, ButtonFrameRaisedOrPushedAndSolidFill) {
  const TRect r = Rect(0, 0, 10, 8);
  const QImage raised = Draw(10, 8, [&](TCanvas& c) {
    DrawButtonFrame(&c, r, false, false, Rtl::clRed, false, AllBorderSides);
  });
  const QImage pushed = Draw(10, 8, [&](TCanvas& c) {
    DrawButtonFrame(&c, r, false, true, Rtl::clRed, false, AllBorderSides);
  });
  EXPECT_EQ(raised.pixelColor(0, 0), Q(Rtl::clBtnHighlight));
  EXPECT_EQ(raised.pixelColor(9, 7), Q(Rtl::cl3DDkShadow));
  // Pushing the button swaps the two corner colours, while the red face stays the same in both
  // states.
  EXPECT_EQ(pushed.pixelColor(0, 0), Q(Rtl::cl3DDkShadow));
  EXPECT_EQ(pushed.pixelColor(9, 7), Q(Rtl::clBtnHighlight));
  EXPECT_EQ(raised.pixelColor(5, 4), QColor(255, 0, 0));
  EXPECT_EQ(pushed.pixelColor(5, 4), QColor(255, 0, 0));

  // The right and bottom edges are exclusive, so Rect(1, 1, 3, 3) fills pixels 1 and 2 in both
  // directions.
  const QImage filled = Draw(4, 4, [](TCanvas& c) { FillSolidRect(&c, Rect(1, 1, 3, 3), Rtl::clBtnShadow); });
  EXPECT_EQ(Rows(filled), (std::vector<std::string>{"....", ".##.", ".##.", "...."}));
}

TEST(ThemeServices, FlatEdgeAdjustsTheContentAndElementsDrawInBothLooks) {
  TRect content;
  const QImage edge = Draw(8, 6, [&](TCanvas& c) {
    ThemeServices().DrawThemeEdge(ttmPlatform, &c, teToolBar, TP_BUTTON, TS_HOT, Rect(0, 0, 8, 6), BDR_RAISEDOUTER,
                                  0xF00F, &content);
  });
  // The edge is one pixel thick, so the content area handed back is the 8 by 6 rectangle shrunk by
  // 1 on every side.
  EXPECT_EQ(content, Rect(1, 1, 7, 5));
  EXPECT_EQ(Rows(edge), (std::vector<std::string>{"########", "#......#", "#......#", "#......#", "#......#",
                                                  "########"}));
  // The two modes may draw differently, so the checks below ask for marks in the right places
  // rather than for exact colours.
  for (int mode : {ttmNone, ttmPlatform}) {
    SCOPED_TRACE(mode);
    const TRect clip = Rect(0, 0, 20, 20);
    const QImage hot = Draw(30, 20, [&](TCanvas& c) {
      ThemeServices().DrawElement(mode, &c, ttbButtonHot, Rect(0, 0, 30, 20), &clip);
    });
    // Something is drawn, and nothing beyond the clip rectangle.
    EXPECT_NE(Rows(hot)[19].substr(0, 20), std::string(20, '.'));
    // The button is 30 wide but the clip ends at 20, so columns 20 to 29 must stay white.
    EXPECT_EQ(Rows(hot)[10].substr(20), std::string(10, '.'));
    const QImage arrow = Draw(16, 16, [&](TCanvas& c) {
      ThemeServices().DrawElement(mode, &c, TThemedElementDetails{teScrollBar, SBP_ARROWBTN, ABS_LEFTNORMAL},
                                  Rect(0, 0, 16, 16), nullptr);
    });
    // Checks a single row through the middle, where the arrow button must leave some mark in both
    // modes.
    EXPECT_NE(Rows(arrow)[8], std::string(16, '.'));
    // The smallest case: a rectangle of one pixel must mark that pixel and none of the eight
    // around it.
    const QImage dot = Draw(3, 3, [&](TCanvas& c) {
      ThemeServices().DrawElement(mode, &c, ttbButtonHot, Rect(1, 1, 2, 2), nullptr);
    });
    EXPECT_EQ(Rows(dot), (std::vector<std::string>{"...", ".#.", "..."}));
  }
}

}  // namespace
