// The buttoned splitter alone in a window of the test process, in a real
// display, driven by real pointer and keyboard events: drags both ways from
// every height of the bar, the limits, Escape, and the snap buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

#include "RealDisplay.h"
#include "controls/Forms.h"
#include "myElSplit3.h"

namespace {

using namespace RealDisplay;
using myElSplit3::TmyElButtonedSplitter;

constexpr int kWidth = 600, kHeight = 400;
constexpr int kStart = 200;  // the bar's near edge
constexpr int kBar = 10;
constexpr int kMinNear = 80, kMinFar = 100;
const TRgb kWhite{255, 255, 255}, kBlack{0, 0, 0};
const TRgb kEdge{171, 171, 171};  // the frame of the themed bar

// The host's layout of the corpus browser: a list aligned left with the bar
// after it, only that neighbour assigned, the rest of the window filled.
class SplitterWindow : public ::testing::Test {
protected:
  void SetUp() override {
    // The private display has no session bus; Qt's attempt to reach one
    // when the window shows leaves libdbus's buffers behind.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    form = std::make_unique<Controls::TForm>(nullptr);
    form->SetCaption(u"Splitter test window");
    form->SetBounds(0, 0, kWidth, kHeight);
    near = new Controls::TWinControl(form.get());
    near->SetParent(form.get());
    near->SetAlign(Controls::alLeft);
    near->SetWidth(kStart);
    near->SetColor(Rtl::clWhite);
    bar = new TmyElButtonedSplitter(form.get());
    bar->SetParent(form.get());
    bar->SetWidth(kBar);
    bar->SetControlTopLeft(near);
    bar->SetMinSizeTopLeft(kMinNear);
    bar->SetMinSizeBottomRight(kMinFar);
    bar->SetShowSnapButton(true);
    auto* far = new Controls::TWinControl(form.get());
    far->SetParent(form.get());
    far->SetAlign(Controls::alClient);
    far->SetColor(Rtl::clWhite);
    bar->OnPositionChanged = [this](Rtl::TObject*) { ++changed; };
    bar->OnButtonPressed = [this](Rtl::TObject*, bool isLeft) { clicks.push_back(isLeft); };
    form->HandleNeeded();
    form->Show();
    window = WaitForWindow("^Splitter test window$", getpid());
    ASSERT_NE(window, 0u) << "no test window";
    ASSERT_TRUE(FocusWindow(window));
    ASSERT_TRUE(WaitFor([&] { return Capture(0, 0, kWidth, kHeight).ShareNear(kWhite) > 0.8; }));
    ASSERT_EQ(bar->Left(), kStart);
  }
  void TearDown() override { form.reset(); }

  bool BarAt(int left) {
    return WaitFor([&] { return bar->Left() == left && near->Width() == left; });
  }
  // The bar is drawn at left: its two edges are grey lines, and the white
  // panels show right next to it on both sides.
  bool BarDrawnAt(int left) {
    return WaitFor([&] {
      return Capture(left, 20, 1, 40).ShareNear(kEdge, 24) > 0.9 &&
             Capture(left + kBar - 1, 20, 1, 40).ShareNear(kEdge, 24) > 0.9 &&
             Capture(left - 4, 20, 3, 40).ShareNear(kWhite, 8) > 0.95 &&
             Capture(left + kBar + 1, 20, 3, 40).ShareNear(kWhite, 8) > 0.95;
    });
  }
  // The drag preview: a line of inverted pixels at x over the white panels.
  bool PreviewAt(int x) {
    return WaitFor([&] { return Capture(x, 10, 1, 40).ShareNear(kBlack, 40) > 0.9; });
  }

  std::unique_ptr<Controls::TForm> form;
  Controls::TWinControl* near = nullptr;
  TmyElButtonedSplitter* bar = nullptr;
  unsigned long window = 0;
  int changed = 0;
  std::vector<bool> clicks;
};

TEST_F(SplitterWindow, DragsBothWaysFromEveryHeightOfTheBar) {
  // Above the buttons, on the left one, on the right one, below them.
  const int heights[] = {20, kHeight / 4 + 20, kHeight / 2 + 20, kHeight - 20};
  // Each drag grabs the bar elsewhere than the last one let go (the pointer
  // must move for the press to land where it is meant to).
  for (int y : heights) {
    SCOPED_TRACE(y);
    ASSERT_TRUE(Drag(kStart + 3, y, kStart + 3 + 98, y));
    EXPECT_TRUE(BarAt(kStart + 98));
    EXPECT_TRUE(BarDrawnAt(kStart + 98));
    ASSERT_TRUE(Drag(kStart + 98 + 6, y, kStart + 98 + 6 - 150, y));
    EXPECT_TRUE(BarAt(kStart - 52));
    EXPECT_TRUE(BarDrawnAt(kStart - 52));
    ASSERT_TRUE(Drag(kStart - 52 + 2, y, kStart + 2, y));
    EXPECT_TRUE(BarAt(kStart));
  }
  EXPECT_TRUE(clicks.empty()) << "a press that moves is no click";
}

TEST_F(SplitterWindow, ThePreviewAndTheBarStopAtTheLimits) {
  const int y = kHeight / 4 + 30;  // on a snap button
  struct {
    int to;
    int limit;
  } const cases[] = {{0, kMinNear}, {kWidth - 1, kWidth - kBar - kMinFar}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const int grab = bar->Left() + 5;
    ASSERT_TRUE(Press(grab, y));
    ASSERT_TRUE(MoveTo((grab + c.to) / 2, y));
    ASSERT_TRUE(MoveTo(c.to, y));
    // The line stands where the bar's grab point will land.
    EXPECT_TRUE(PreviewAt(c.limit + 5));
    ASSERT_TRUE(Release());
    EXPECT_TRUE(BarAt(c.limit));
    EXPECT_TRUE(BarDrawnAt(c.limit));
  }
}

TEST_F(SplitterWindow, EscapeDuringADragPutsTheBarBack) {
  // Where the preview will be drawn.
  auto band = [] { return Capture(kStart + 75, 0, 20, kHeight); };
  const TRegion before = band();
  ASSERT_TRUE(Press(kStart + 5, 30));
  ASSERT_TRUE(MoveTo(kStart + 40, 30));
  ASSERT_TRUE(MoveTo(kStart + 85, 30));
  ASSERT_TRUE(PreviewAt(kStart + 85));
  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(WaitFor([&] { return band().ShareDifferent(before) < 0.005; }))
      << "the preview is gone";
  ASSERT_TRUE(Release());
  EXPECT_TRUE(BarAt(kStart));
  EXPECT_EQ(changed, 0);
  // The next drag works as usual.
  ASSERT_TRUE(Drag(kStart + 5, 30, kStart + 55, 30));
  EXPECT_TRUE(BarAt(kStart + 50));
}

TEST_F(SplitterWindow, SnapButtonsLookPressedWhileHeldAndClickOnRelease) {
  // Two buttons share the middle half of the bar, a quarter each.
  struct {
    const char* name;
    int top;
    bool isLeft;
  } const buttons[] = {{"left", kHeight / 4, true}, {"right", kHeight / 2, false}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    const int x = kStart + 1, w = kBar - 2, h = kHeight / 4;
    const TRegion idle = Capture(x, b.top, w, h);
    ASSERT_TRUE(Press(kStart + 5, b.top + h / 2));
    EXPECT_TRUE(WaitFor([&] { return Capture(x, b.top, w, h).ShareDifferent(idle) > 0.2; })) << "no pressed look";
    EXPECT_TRUE(clicks.empty()) << "the click comes on release";
    ASSERT_TRUE(Release());
    EXPECT_TRUE(WaitFor([&] { return clicks.size() == 1; }));
    EXPECT_TRUE(WaitFor([&] { return Capture(x, b.top, w, h).ShareDifferent(idle) < 0.01; })) << "raised again";
    if (!clicks.empty()) {
      EXPECT_EQ(clicks[0], b.isLeft);
    }
    clicks.clear();
  }
  EXPECT_EQ(bar->Left(), kStart) << "a click moves nothing by itself";
}

}  // namespace
