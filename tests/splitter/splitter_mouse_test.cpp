// The mouse state machine with real Qt events sent to the offscreen windows.
#include <gtest/gtest.h>

#include <QImage>

#include "SplitterLayout.h"
#include "SplitterWindows.h"
#include "controls/Forms.h"
#include "controls/QtImage.h"

using namespace Controls;
using namespace SplitterTest;

namespace {

// Events are sent in bar-local coordinates. The bar starts at x 100 in a 400 x 300 parent, so
// local x 2 is parent x 102. The handlers set in SetUp count what the bar reports, and every test
// gets a fresh layout and counters at zero.
class SplitterMouse : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    l = MakeLayout(false, true, true);
    l.bar->OnPositionChanging = [this](Rtl::TObject*, int32_t&, bool&) { ++changing; };
    l.bar->OnPositionChanged = [this](Rtl::TObject*) { ++changed; };
    // The flag tells which button was clicked, true for the left one. Keeping the flags in order
    // lets a test check the sequence of clicks as well as their number.
    l.bar->OnButtonPressed = [this](Rtl::TObject* sender, bool isLeft) {
      EXPECT_EQ(sender, l.bar);
      clicks.push_back(isLeft);
    };
    // Real Qt events need a widget to go to, so a bar without a handle ends the test here.
    ASSERT_TRUE(l.bar->HandleAllocated());
  }
  void TearDown() override {
    // Capture and the screen cursor belong to the whole application, not to the layout. A test
    // that stops halfway through a drag would otherwise hand both on to the next one.
    ReleaseCapture();
    Screen()->SetCursor(crDefault);
  }

  TRect Preview() const {
    // No rectangle, or more than one, gives the -1 rectangle. It equals no expected line, so a
    // missing or doubled preview fails the comparison.
    const std::vector<TRect> r = InvertedArea(*l.parent);
    return r.size() == 1 ? r[0] : TRect{-1, -1, -1, -1};
  }

  TLayout l;
  int changing = 0;
  int changed = 0;
  std::vector<bool> clicks;
};

}  // namespace

TEST_F(SplitterMouse, DragShowsOnePreviewLineAndCommitsOnRelease) {
  SendPress(*l.bar, 2, 10);
  EXPECT_EQ(GetCapture(), l.bar);
  // The line stands under the pointer: bar at 100 plus grab offset 2 gives 102. It is one pixel
  // wide and runs over the parent's full height.
  EXPECT_EQ(Preview(), Bounds(102, 0, 1, 300));
  SendMove(*l.bar, 52, 10);
  EXPECT_EQ(Preview(), Bounds(152, 0, 1, 300));
  // The pointer leaves the bar; the capture keeps the moves coming.
  SendMove(*l.a, 10, 10);
  // Control A starts at 0, so the pointer is at parent x 10 and asks for 10 - 2 = 8. The minimum
  // of 20 wins, and the grab offset puts the line at 22.
  EXPECT_EQ(Preview(), Bounds(22, 0, 1, 300)) << "it stops at the near minimum";
  SendMove(*l.bar, 62, 10);
  EXPECT_EQ(Preview(), Bounds(162, 0, 1, 300));
  EXPECT_EQ(l.a->Width(), 100) << "nothing moves during the drag";
  // The handler is asked at the release, not at each move, so the count is still zero here.
  EXPECT_EQ(changing, 0);
  SendRelease(*l.bar, 62, 10);
  EXPECT_TRUE(InvertedArea(*l.parent).empty());
  EXPECT_EQ(GetCapture(), nullptr);
  // The release takes the grab offset off again: 100 + 62 - 2 = 160. A then ends where the bar
  // starts, and B begins after the bar's 5 pixels, at 165.
  EXPECT_EQ(l.bar->Left(), 160);
  EXPECT_EQ(l.a->Width(), 160);
  EXPECT_EQ(l.b->Left(), 165);
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
}

TEST_F(SplitterMouse, EscapeCancelsTheDragWithoutMovingAnything) {
  l.bar->SetAutoSnap(true);
  SendPress(*l.bar, 2, 10);
  // This asks for 100 - 97 - 2 = 1, which is below the minimum of 20. With auto-snap on, a release
  // here would snap, so the test also proves that the cancel drops the pending snap.
  SendMove(*l.bar, -97, 10);
  SendKey(*l.bar, Qt::Key_Escape);
  EXPECT_TRUE(InvertedArea(*l.parent).empty());
  EXPECT_EQ(GetCapture(), nullptr);
  // The user still has to let go of the button after Escape. That late release must find no drag
  // to commit.
  SendRelease(*l.bar, -97, 10);
  EXPECT_EQ(l.bar->Left(), 100);
  EXPECT_EQ(l.a->Width(), 100);
  EXPECT_FALSE(l.bar->SnappedLeft());
  EXPECT_EQ(changing, 0);
  EXPECT_EQ(changed, 0);
}

TEST_F(SplitterMouse, CancelModeAnswersZeroAndEndsTheDrag) {
  SendPress(*l.bar, 2, 10);
  SendMove(*l.bar, 40, 10);
  // The message is sent straight to the bar, without a key press, and has the same effect as
  // Escape on preview, capture and events.
  EXPECT_EQ(l.bar->Perform(WM_CANCELMODE), 0);
  EXPECT_TRUE(InvertedArea(*l.parent).empty());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(changing, 0);
}

TEST_F(SplitterMouse, ReleasingAnotherButtonCommitsTheDrag) {
  SendPress(*l.bar, 2, 10);
  SendMove(*l.bar, 32, 10);
  SendPress(*l.bar, 32, 10, Qt::RightButton);  // ignored: not the left button
  EXPECT_EQ(Preview(), Bounds(132, 0, 1, 300));
  // The right button goes up while the left one is still passed as held. The bar ends the drag on
  // this release too and lands at 100 + 32 - 2 = 130.
  SendRelease(*l.bar, 32, 10, Qt::RightButton, Qt::LeftButton);
  EXPECT_EQ(l.bar->Left(), 130);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SplitterMouse, RightButtonAloneDoesNothing) {
  SendPress(*l.bar, 2, 10, Qt::RightButton);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(InvertedArea(*l.parent).empty());
  SendRelease(*l.bar, 2, 10, Qt::RightButton);
  EXPECT_EQ(changing, 0);
}

TEST_F(SplitterMouse, SnapButtonLooksPressedWhileHeldInBothLooks) {
  l.bar->SetShowSnapButton(true);
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed ? "themed" : "classic");
    l.bar->SetUseXPThemes(themed);
    // The idle image is taken after the look is switched, because the two looks draw differently
    // and each must be compared with itself.
    const QImage idle = PaintControlToImage(*l.bar);
    SendPress(*l.bar, 2, 100);
    EXPECT_NE(PaintControlToImage(*l.bar), idle);
    SendRelease(*l.bar, 2, 100);
    EXPECT_EQ(PaintControlToImage(*l.bar), idle);
  }
}

TEST_F(SplitterMouse, SnapButtonReportsOneClickWhenReleasedOverIt) {
  l.bar->SetShowSnapButton(true);
  // Vertical bar 5 x 300: the left button lies at y 75..149, the right one at 150..224.
  const QImage idle = PaintControlToImage(*l.bar);
  SendPress(*l.bar, 2, 100);
  EXPECT_EQ(GetCapture(), l.bar);
  EXPECT_TRUE(InvertedArea(*l.parent).empty()) << "a button press is no drag";
  const QImage pressed = PaintControlToImage(*l.bar);
  EXPECT_NE(pressed, idle);
  // Only y changes in these moves. A move along x, the bar's axis, could turn the press into a
  // drag.
  SendMove(*l.bar, 2, 160);  // off the button, onto the other one
  EXPECT_EQ(PaintControlToImage(*l.bar), idle) << "drawn raised again";
  SendMove(*l.bar, 2, 80);
  EXPECT_EQ(PaintControlToImage(*l.bar), pressed);
  // y 80 is not where the press was, but it is still inside 75..149, and that is enough for a
  // click.
  SendRelease(*l.bar, 2, 80);
  EXPECT_EQ(clicks, std::vector<bool>{true});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(PaintControlToImage(*l.bar), idle);

  SendPress(*l.bar, 2, 200);
  SendRelease(*l.bar, 2, 200);
  // The list is not cleared between the clicks, so the second one, on the right button at y 200,
  // adds false after the first true.
  EXPECT_EQ(clicks, (std::vector<bool>{true, false}));

  // Released off the button: no click.
  SendPress(*l.bar, 2, 200);
  SendMove(*l.bar, 2, 20);
  SendRelease(*l.bar, 2, 20);
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(changing, 0) << "the buttons never move the bar";
  EXPECT_EQ(l.bar->Left(), 100);
}

TEST_F(SplitterMouse, PressOnASnapButtonThatMovesAlongTheAxisDrags) {
  l.bar->SetShowSnapButton(true);
  const QImage idle = PaintControlToImage(*l.bar);
  SendPress(*l.bar, 2, 100);
  // One pixel along x and ten across it: the distance across the axis does not start a drag.
  SendMove(*l.bar, 3, 110);  // a tremor is still a press
  EXPECT_TRUE(InvertedArea(*l.parent).empty());
  EXPECT_NE(PaintControlToImage(*l.bar), idle);
  SendMove(*l.bar, 52, 100);
  // The line is at 100 + 52. The offset of 2 comes from the original press, not from the move that
  // turned it into a drag, so the bar does not jump.
  EXPECT_EQ(Preview(), Bounds(152, 0, 1, 300)) << "grabbed where the press was";
  EXPECT_EQ(PaintControlToImage(*l.bar), idle) << "the button is raised again";
  SendMove(*l.bar, -28, 100);
  EXPECT_EQ(Preview(), Bounds(72, 0, 1, 300)) << "and back the other way";
  SendRelease(*l.bar, -28, 100);
  // 100 - 28 - 2 = 70. The button that took the press reports no click once the press has become a
  // drag.
  EXPECT_EQ(l.bar->Left(), 70);
  EXPECT_EQ(l.a->Width(), 70);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(GetCapture(), nullptr);

  // A bar that may only snap is never dragged.
  l.bar->SetSnapOnly(true);
  // The bar now stands at 70, and local coordinates count from there. The same gesture that
  // dragged it before must leave it at 70.
  SendPress(*l.bar, 2, 100);
  SendMove(*l.bar, 52, 100);
  EXPECT_TRUE(InvertedArea(*l.parent).empty());
  SendRelease(*l.bar, 52, 100);
  EXPECT_EQ(l.bar->Left(), 70);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(SplitterMouse, CancelModeWhilePressingAButtonReportsNoClick) {
  l.bar->SetShowSnapButton(true);
  l.bar->SetUseXPThemes(false);
  const QImage idle = PaintControlToImage(*l.bar);
  SendPress(*l.bar, 2, 100);
  SendKey(*l.bar, Qt::Key_Escape);
  EXPECT_EQ(PaintControlToImage(*l.bar), idle);
  // The release is over the button that was pressed, which would normally be a click. Escape has
  // already ended the press, so nothing is reported.
  SendRelease(*l.bar, 2, 100);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(SplitterMouse, SnapOnlyBarIsNotDraggedWhileItsButtonsShow) {
  l.bar->SetSnapOnly(true);
  l.bar->SetShowSnapButton(true);
  SendPress(*l.bar, 2, 20);  // outside both buttons
  EXPECT_EQ(GetCapture(), l.bar) << "the press is captured";
  SendMove(*l.bar, 60, 20);
  EXPECT_TRUE(InvertedArea(*l.parent).empty());
  SendRelease(*l.bar, 60, 20);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(l.bar->Left(), 100);
  EXPECT_TRUE(clicks.empty());

  // With the buttons hidden the bar drags as usual.
  l.bar->SetShowSnapButton(false);
  SendPress(*l.bar, 2, 20);
  SendMove(*l.bar, 62, 20);
  // SnapOnly is still true here. It holds the bar back just while the buttons are shown, so the
  // drag lands at 100 + 62 - 2 = 160.
  SendRelease(*l.bar, 62, 20);
  EXPECT_EQ(l.bar->Left(), 160);
}

TEST_F(SplitterMouse, DesignModeIgnoresThePress) {
  // In design mode the bar must not take the capture, so the move and release that follow have
  // nothing to act on.
  l.bar->SetDesigning(true);
  SendPress(*l.bar, 2, 10);
  EXPECT_EQ(GetCapture(), nullptr);
  SendMove(*l.bar, 50, 10);
  SendRelease(*l.bar, 50, 10);
  EXPECT_EQ(l.bar->Left(), 100);
  EXPECT_EQ(changing, 0);
}

TEST_F(SplitterMouse, CursorOverTheBarAndItsButtons) {
  l.bar->SetShowSnapButton(true);
  l.bar->SetSnapButtonCursor(crHandPoint);
  // y picks the spot on the bar: 20 is above both buttons, 100 is in the left one and 200 in the
  // right one. A screen cursor other than crDefault wins over both the bar's and the button's own
  // cursor.
  struct Case {
    const char* name;
    TCursor screen;
    bool designing;
    int32_t y;
    TCursor expected;
  };
  const Case cases[] = {
      {"on the bar", crDefault, false, 20, crHSplit},
      {"on the left button", crDefault, false, 100, crHandPoint},
      {"on the right button", crDefault, false, 200, crHandPoint},
      {"application-wide cursor on the bar", crHourGlass, false, 20, crHourGlass},
      {"application-wide cursor on a button", crHourGlass, false, 100, crHourGlass},
      {"design mode", crDefault, true, 100, crDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen()->SetCursor(c.screen);
    l.bar->SetDesigning(c.designing);
    // A move with no button held is a plain hover. Cursor and design mode are set afresh for each
    // case, so the order of the rows does not matter.
    SendMove(*l.bar, 2, c.y, Qt::NoButton);
    EXPECT_EQ(GetCursor(), Screen()->Cursors(c.expected));
  }
}
