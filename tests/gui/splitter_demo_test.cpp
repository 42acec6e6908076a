// The corpus browser's splitter in a real display: the file list widened
// by a drag from the snap-button zone, closed and opened again by the snap
// buttons.
#include <gtest/gtest.h>

#include <sstream>

#include "DemoSession.h"

namespace {

using namespace RealDisplay;
using QxTest::SampleCorpus;
using QxTest::TDemoSession;

TGeometry ParseRect(const std::string& text) {
  TGeometry g;
  std::istringstream in(text);
  in >> g.X >> g.Y >> g.Width >> g.Height;
  return g;
}

// The file list's width as the demo reports it.
auto Width(int expected) {
  return [expected](const std::string& rect) { return ParseRect(rect).Width == expected; };
}

class SplitterInTheDemo : public ::testing::Test {
protected:
  void SetUp() override {
    demo = std::make_unique<TDemoSession>(SampleCorpus());
    ASSERT_NE(demo->Window(), 0u) << "no main window";
    ASSERT_TRUE(demo->WaitForState("rect.FileList", Width(260)));
    ASSERT_TRUE(demo->WaitForState("rect.Splitter", [](const std::string& v) { return ParseRect(v).Height > 0; }));
    bar = ParseRect(demo->State("rect.Splitter"));
  }
  // The two snap buttons share the middle half of the bar, a quarter each.
  int LeftButtonY() const { return bar.Y + bar.Height / 4 + bar.Height / 8; }
  int RightButtonY() const { return bar.Y + bar.Height / 2 + bar.Height / 8; }

  std::unique_ptr<TDemoSession> demo;
  TGeometry bar;
};

TEST_F(SplitterInTheDemo, ADragFromAButtonWidensTheFileListAndBack) {
  ASSERT_TRUE(Drag(bar.X + 4, LeftButtonY(), bar.X + 4 + 98, LeftButtonY()));
  EXPECT_TRUE(demo->WaitForState("rect.FileList", Width(358)));
  EXPECT_TRUE(demo->WaitForState("rect.Splitter", [&](const std::string& v) { return ParseRect(v).X == 358; }));
  ASSERT_TRUE(Drag(358 + 6, RightButtonY(), 358 + 6 - 98, RightButtonY()));
  EXPECT_TRUE(demo->WaitForState("rect.FileList", Width(260)));
}

TEST_F(SplitterInTheDemo, SnapButtonsCloseTheFileListAndOpenItAgain) {
  // The rows of the list, where the viewer shows once the list is closed.
  auto listArea = [&] { return Capture(10, bar.Y + 4, 240, 160); };
  // The rows drawn, and drawn to the end (two looks alike).
  ASSERT_TRUE(demo->WaitForState("files.count", "15"));
  TRegion open = listArea();
  ASSERT_TRUE(WaitFor([&] {
    const TRegion now = listArea();
    const bool settled = now.ShareDrawn() > 0.02 && now.ShareDifferent(open) == 0;
    open = now;
    return settled;
  }));
  const TGeometry leftButton{bar.X + 1, bar.Y + bar.Height / 4, bar.Width - 2, bar.Height / 4};
  auto button = [&] { return Capture(leftButton.X, leftButton.Y, leftButton.Width, leftButton.Height); };
  const TRegion idle = button();

  ASSERT_TRUE(Press(bar.X + bar.Width / 2, LeftButtonY()));
  EXPECT_TRUE(WaitFor([&] { return button().ShareDifferent(idle) > 0.2; })) << "no pressed look";
  ASSERT_TRUE(Release());
  EXPECT_TRUE(demo->WaitForState("rect.Splitter", [](const std::string& v) { return ParseRect(v).X == 0; }));
  EXPECT_EQ(demo->State("splitter.size_before_snap"), "260");
  EXPECT_TRUE(WaitFor([&] { return listArea().ShareDifferent(open) > 0.2; })) << "the list still shows";

  // Closed by the button as by a drag to the edge: snapped, the left
  // button's arrow turned to point the way back.
  EXPECT_TRUE(demo->WaitForState("splitter.snapped_left", "1"));
  auto closedButton = [&] { return Capture(1, leftButton.Y, leftButton.Width, leftButton.Height); };
  EXPECT_TRUE(WaitFor([&] { return closedButton().ShareDifferent(idle) > 0.01; }))
      << "the arrow did not turn: " << closedButton().ShareDifferent(idle);

  // The bar now stands at the window's left edge.
  ASSERT_TRUE(Click(bar.Width / 2, RightButtonY()));
  EXPECT_TRUE(demo->WaitForState("rect.FileList", Width(260)));
  EXPECT_TRUE(demo->WaitForState("rect.Splitter", [](const std::string& v) { return ParseRect(v).X == 260; }));
  EXPECT_TRUE(demo->WaitForState("splitter.snapped_left", "0"));
  EXPECT_TRUE(WaitFor([&] { return listArea().ShareDifferent(open) < 0.02; })) << "the list shows again";
  EXPECT_TRUE(WaitFor([&] { return button().ShareDifferent(idle) < 0.002; }))
      << "the arrow did not turn back: " << button().ShareDifferent(idle);
}

// Dragged as far as the window allows, then the window made as small as it
// goes: the bar gives way, and the viewer's side keeps its minimum.
TEST_F(SplitterInTheDemo, AWindowMadeSmallKeepsBothSidesOfTheBar) {
  const int y = bar.Y + 20;  // above the snap buttons
  ASSERT_TRUE(Drag(bar.X + 4, y, 1100, y));
  ASSERT_TRUE(demo->WaitForState("rect.Splitter", [](const std::string& v) { return ParseRect(v).X == 690; }));
  ASSERT_TRUE(ResizeWindow(demo->Window(), 820, 540));
  ASSERT_TRUE(demo->WaitForState("window", "0 0 820 540"));
  EXPECT_TRUE(demo->WaitForState("rect.Splitter", [](const std::string& v) { return ParseRect(v).X == 410; }));
  EXPECT_TRUE(demo->WaitForState("rect.ViewerArea", [](const std::string& v) {
    const TGeometry g = ParseRect(v);
    return g.Width >= 400 && g.X + g.Width <= 820;
  }));
  const TGeometry viewer = demo->Rect("Viewer");
  EXPECT_TRUE(WaitFor([&] { return Capture(viewer.X, viewer.Y, viewer.Width, 60).ShareDrawn() > 0.01; }));
}

}  // namespace
