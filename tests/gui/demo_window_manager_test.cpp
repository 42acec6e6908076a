// The demo under a window manager: placed by it with its title bar on the
// screen, given the focus, and taking keys at once.
#include <gtest/gtest.h>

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

}  // namespace
