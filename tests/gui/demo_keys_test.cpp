// Keys of the demo in a real display: the file list by arrows and Enter,
// Tab through the controls in reading order, Escape and Ctrl+Q.
#include <gtest/gtest.h>

#include "DemoSession.h"

namespace {

using namespace RealDisplay;
using QxTest::SampleCorpus;
using QxTest::TDemoSession;

TEST(DemoKeys, TheFileListFollowsTheArrowsAndEnterOpensTheFile) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  // Both an empty value and -1 are ruled out first, because stoi below throws on empty text and
  // the steps need a current row.
  ASSERT_TRUE(demo.WaitForState("files.current", [](const std::string& v) { return !v.empty() && v != "-1"; }));
  int current = std::stoi(demo.State("files.current"));
  TGeometry row = QxTest::ParseRect(demo.State("files.current_rect"));
  ASSERT_TRUE(Click(row.X + 20, row.Y + row.Height / 2));
  ASSERT_TRUE(demo.WaitForState("focus", "FileList"));
  std::string shown = demo.State("viewer.file");

  ASSERT_TRUE(Key("Down"));
  EXPECT_TRUE(demo.WaitForState("files.current", std::to_string(current + 1)));
  // The viewer is waited for separately from the row index, as the state may report the new row
  // before the new file.
  EXPECT_TRUE(demo.WaitForState("viewer.file", [&](const std::string& v) { return !v.empty() && v != shown; }));
  ASSERT_TRUE(Key("Up"));
  EXPECT_TRUE(demo.WaitForState("files.current", std::to_string(current)));
  EXPECT_TRUE(demo.WaitForState("viewer.file", shown));

  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(demo.WaitForState("focus", "Viewer"));
  EXPECT_EQ(demo.State("viewer.file"), shown);
}

TEST(DemoKeys, TabVisitsTheControlsInReadingOrder) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.ClickOn("FolderEdit"));
  ASSERT_TRUE(demo.WaitForState("focus", "FolderEdit"));
  // The list starts with the control after FolderEdit and ends with FolderEdit itself, so fourteen
  // Tabs make a full circle.
  const std::vector<std::string> order{"FilterCombo", "OpenButton",  "FileList",   "GreyCheck",   "WithoutMarkupCheck",
                                       "PrevButton",  "NextButton",  "Viewer",     "PrintButton", "Notes",
                                       "KeywordMemo", "ApplyButton", "ColourList", "FolderEdit"};
  for (const std::string& next : order) {
    // Each key waits for its focus change before the next is sent, so a failure points at the
    // exact control where the order breaks.
    ASSERT_TRUE(Key("Tab"));
    ASSERT_TRUE(demo.WaitForState("focus", next));
  }
  // FolderEdit already has the focus after the forward round, so the way back skips it and begins
  // with ColourList, ending at FilterCombo.
  for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
    ASSERT_TRUE(Key("shift+Tab"));
    ASSERT_TRUE(demo.WaitForState("focus", *it));
  }
}

class DemoClosingKey : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoClosingKey, ClosesTheWindowAndEndsTheProgram) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.ClickOn("FileList"));
  // The focus is settled in the list first, so that the key reaches a known control and not
  // whatever had the focus at the start.
  ASSERT_TRUE(demo.WaitForState("focus", "FileList"));
  ASSERT_TRUE(Key(GetParam()));
  EXPECT_EQ(demo.Program().WaitForExit(), 0);
  EXPECT_TRUE(NoWindowWithin("^QX corpus browser$", 0, Millis(500)));
  // Only the bare screen is left where the window was.
  EXPECT_TRUE(WaitFor([] { return Capture(0, 0, 1100, 700).ShareDrawn() < 0.001; }));
}

// Escape during a drag of the splitter ends the drag, not the program.
TEST(DemoKeys, EscapeDuringASplitterDragPutsTheBarBackAndKeepsTheWindow) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  // Drags the bar sideways by the given pixels in two moves, so 60 goes to +30 and then +60.
  // Escape, when asked for, is sent while the button is still down, since after the release there
  // would be no drag left to cancel. The chain stops at the first step that fails.
  auto drag = [&](int by, bool escape) {
    TGeometry bar = demo.Rect("Splitter");
    int y = bar.Y + 20;  // above the snap buttons
    return Press(bar.X + bar.Width / 2, y) && MoveTo(bar.X + bar.Width / 2 + by / 2, y) &&
           MoveTo(bar.X + bar.Width / 2 + by, y) && (!escape || Key("Escape")) && Release();
  };
  // A drag moves the bar...
  const int before = demo.Rect("FileList").Width;
  ASSERT_TRUE(drag(60, false));
  // A drag of 60 need only widen the list by 50, which leaves room for a few pixels lost on the
  // way.
  ASSERT_TRUE(demo.WaitForState("rect.FileList",
                                [&](const std::string& v) { return QxTest::ParseRect(v).Width >= before + 50; }));
  // ...one ended with Escape puts it back, and the window stays.
  const std::string moved = demo.State("rect.FileList");
  // Dragging back towards the old place makes a cancelled drag distinguishable: had it taken
  // effect, the list would be narrower than the rectangle saved in moved.
  ASSERT_TRUE(drag(-60, true));
  ASSERT_TRUE(demo.WaitForState("rect.Splitter", [](const std::string& v) { return !v.empty(); }));
  EXPECT_FALSE(NoWindowWithin("^QX corpus browser$", demo.Program().Pid(), Millis(500)));
  EXPECT_TRUE(demo.Program().Running());
  EXPECT_EQ(demo.State("rect.FileList"), moved);
  TGeometry bar = demo.Rect("Splitter");
  EXPECT_GT(Capture(bar.X, bar.Y + 10, bar.Width, 20).ShareDrawn(), 0.0);
}

// Test names may not contain a plus sign, so ctrl+q needs a name of its own. Every index after 0
// gives CtrlQ, so a third key would need another branch to keep names unique.
INSTANTIATE_TEST_SUITE_P(Keys, DemoClosingKey, ::testing::Values("Escape", "ctrl+q"), [](const auto& param_info) {
  return std::string(param_info.index == 0 ? "Escape" : "CtrlQ");
});

}  // namespace

namespace {

// The share of the control's top edge drawn in the highlight colour.
double RingShare(TDemoSession& demo, const std::string& control) {
  // The strip is two pixels high and leaves out four at either end, which keeps the corners from
  // lowering the share.
  TGeometry g = demo.Rect(control);
  return Capture(g.X + 4, g.Y, g.Width - 8, 2).ShareNear({48, 140, 198}, 16);
}

TEST(DemoFocus, TheFocusedListOrPaneShowsARing) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  const std::vector<std::string> controls{"FileList", "ColourList", "Notes", "Viewer", "KeywordMemo"};
  std::string before;
  // Each round checks that the clicked control gains the ring and that the one before loses it;
  // the first round has no predecessor. The gap between 0.7 and 0.2 keeps a half-drawn ring from
  // passing as either.
  for (const std::string& c : controls) {
    SCOPED_TRACE(c);
    ASSERT_TRUE(demo.ClickOn(c));
    ASSERT_TRUE(demo.WaitForState("focus", c));
    EXPECT_TRUE(WaitFor([&] { return RingShare(demo, c) > 0.7; })) << RingShare(demo, c);
    if (!before.empty()) {
      EXPECT_TRUE(WaitFor([&] { return RingShare(demo, before) < 0.2; })) << RingShare(demo, before);
    }
    before = c;
  }
}

// Inside the memo, away from its focus ring: the share drawn in a colour.
double MemoShare(TDemoSession& demo, TRgb colour) {
  // The four-pixel inset matters because the ring has the same colour as the selected keywords and
  // would otherwise be counted with them.
  TGeometry m = demo.Rect("KeywordMemo");
  return Capture(m.X + 4, m.Y + 4, m.Width / 2, 90).ShareNear(colour, 16);
}

TEST(DemoFocus, TheKeywordMemosKeywordsLookSelectedWithTheFocusAndWithout) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  const TRgb selected{48, 140, 198};
  // The first measurement is meant for a memo without the focus, so the test stops if the demo
  // starts with the focus there.
  ASSERT_NE(demo.State("focus"), "KeywordMemo");
  EXPECT_TRUE(WaitFor([&] { return MemoShare(demo, selected) > 0.05; })) << MemoShare(demo, selected);

  ASSERT_TRUE(demo.ClickOn("KeywordMemo"));
  ASSERT_TRUE(demo.WaitForState("focus", "KeywordMemo"));
  EXPECT_TRUE(WaitFor([&] { return MemoShare(demo, selected) > 0.05; })) << MemoShare(demo, selected);

  // Moving the focus away again shows that the keywords keep their colour after losing it, not
  // just before ever having had it.
  ASSERT_TRUE(demo.ClickOn("FileList"));
  ASSERT_TRUE(demo.WaitForState("focus", "FileList"));
  EXPECT_TRUE(WaitFor([&] { return MemoShare(demo, selected) > 0.05; })) << MemoShare(demo, selected);
}

}  // namespace
