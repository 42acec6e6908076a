// The demo under a window manager: placed by it with its title bar on the
// screen, given the focus, and taking keys at once; Escape keeps it, the
// frame's close button closes it as Ctrl+Q does, keeping what was typed.
#include <gtest/gtest.h>

#include <sstream>

#include "DemoSession.h"
#include "WindowManager.h"

namespace {

using namespace RealDisplay;
using QxTest::TDemoSession;

TEST(DemoUnderAWindowManager, ItsFrameAndTitleBarAreOnTheScreen) {
  QxTest::TWindowManager manager;
  ASSERT_TRUE(manager.Running());
  TDemoSession demo(QxTest::SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  // The window sits inside its frame, below the title bar; the frame's
  // top-left corner is on the screen.
  ASSERT_TRUE(WaitFor([&] {
    auto g = WindowGeometry(demo.Window());
    return g && g->Y >= 10;
  })) << "the window is at "
      << WindowGeometry(demo.Window())->X << "," << WindowGeometry(demo.Window())->Y;
  const TToolResult frame = RealDisplay::Run({"xwininfo", "-frame", "-id", std::to_string(demo.Window())});
  ASSERT_TRUE(frame.Ok());
  const auto field = [&](const char* label) {
    const auto at = frame.Out.find(label);
    return at == std::string::npos ? -1000 : std::stoi(frame.Out.substr(at + std::string(label).size()));
  };
  EXPECT_GE(field("Absolute upper-left X:"), 0) << frame.Out;
  EXPECT_GE(field("Absolute upper-left Y:"), 0) << frame.Out;
  // The title bar is drawn above the window.
  const auto g = WindowGeometry(demo.Window());
  EXPECT_GT(Capture(g->X, 0, g->Width, g->Y).ShareDrawn(), 0.01);

  // The window manager gives the new window the focus: keys reach it
  // without a click.
  ASSERT_TRUE(demo.WaitForState("focus", [](const std::string& v) { return !v.empty(); }));
  ASSERT_TRUE(Key("ctrl+q"));
  EXPECT_EQ(demo.Program().WaitForExit(), 0);
}

// The frame's left, right, top and bottom widths, as the window manager
// announces them.
std::vector<int> FrameExtents(unsigned long window) {
  const TToolResult r = RealDisplay::Run({"xprop", "-id", std::to_string(window), "_NET_FRAME_EXTENTS"});
  const auto at = r.Out.find("= ");
  std::vector<int> extents;
  if (at == std::string::npos) return extents;
  std::istringstream in(r.Out.substr(at + 2));
  for (int v; in >> v;) {
    extents.push_back(v);
    in.ignore(1, ',');
  }
  return extents;
}

TEST(DemoUnderAWindowManager, EscapeKeepsItAndTheCloseButtonClosesItKeepingTheKeywords) {
  QxTest::TWindowManager manager;
  ASSERT_TRUE(manager.Running());
  QxTest::TempDir dir;
  const std::vector<std::string> env{"XDG_CONFIG_HOME=" + Rtl::ToUtf8(dir.File("config"))};
  {
    TDemoSession demo(QxTest::SampleCorpus(), {}, true, env);
    ASSERT_NE(demo.Window(), 0u);
    ASSERT_TRUE(demo.ClickOn("KeywordMemo"));
    ASSERT_TRUE(demo.WaitForState("focus", "KeywordMemo"));
    ASSERT_TRUE(Key("ctrl+a"));
    ASSERT_TRUE(Type("fechado"));
    ASSERT_TRUE(demo.WaitForState("memo.lines", "fechado\n"));
    ASSERT_TRUE(Key("Escape"));
    EXPECT_FALSE(NoWindowWithin("QX corpus browser$", demo.Program().Pid(), Millis(500)));
    ASSERT_TRUE(demo.Program().Running());

    // The close button is the title bar's last, at its right end.
    std::vector<int> extents;
    ASSERT_TRUE(WaitFor([&] { return (extents = FrameExtents(demo.Window())).size() == 4 && extents[2] > 0; }));
    const auto g = WindowGeometry(demo.Window());
    ASSERT_TRUE(g);
    ASSERT_TRUE(Click(g->X + g->Width + extents[1] - 12, g->Y - extents[2] / 2));
    EXPECT_EQ(demo.Program().WaitForExit(), 0);
  }
  TDemoSession again(QxTest::SampleCorpus(), {}, true, env);
  ASSERT_NE(again.Window(), 0u);
  EXPECT_TRUE(again.WaitForState("memo.lines", "fechado\n"));
}

}  // namespace
