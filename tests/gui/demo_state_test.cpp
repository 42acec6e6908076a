// What the demo shows after things change under it, in a real display: the
// keyword memo repainted with its new keywords, nothing stale left after a
// failed file or an empty list, and a folder's problems shown.
#include <gtest/gtest.h>

#include <filesystem>

#include "DemoSession.h"
#include "Unprivileged.h"

namespace {

using namespace RealDisplay;
using QxTest::TDemoSession;

TEST(DemoState, NewKeywordsAreMarkedInTheMemoWithoutItsFocus) {
  TDemoSession demo(QxTest::SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("counter", [](const std::string& v) { return v.starts_with("1 of "); }));
  ASSERT_TRUE(demo.ClickOn("KeywordMemo"));
  ASSERT_TRUE(demo.WaitForState("focus", "KeywordMemo"));
  ASSERT_TRUE(Key("ctrl+End"));
  ASSERT_TRUE(Type("\nzzz\nqqq"));
  ASSERT_TRUE(demo.WaitForState("memo.lines", [](const std::string& v) { return v.ends_with("\nzzz\nqqq\n"); }));
  // The memo marks its keywords with a ground of their own; the new ones
  // are the seventh and eighth lines (left of the caret).
  const TGeometry memo = demo.Rect("KeywordMemo");
  auto rows = [&] { return Capture(memo.X + 2, memo.Y + 2 + 6 * 13, 14, 24); };
  const TRegion typed = rows();
  const int done = std::stoi(demo.State("viewer.highlightings"));
  ASSERT_TRUE(demo.ClickOn("ApplyButton"));
  ASSERT_TRUE(demo.WaitForState("viewer.highlightings", std::to_string(done + 1)));
  ASSERT_NE(demo.State("focus"), "KeywordMemo");
  EXPECT_TRUE(WaitFor([&] { return rows().ShareDifferent(typed) > 0.3; }))
      << "the new keywords are not marked: " << rows().ShareDifferent(typed);
}

TEST(DemoState, AFileThatCannotBeShownLeavesNoHitsBehind) {
  QxTest::TempDir dir;
  dir.Write("a.txt", "livros e livros\r\n");
  const std::string gone = Rtl::ToUtf8(dir.Write("b.txt", "livros\r\n"));
  TDemoSession demo(Rtl::ToUtf8(dir.Path()));
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("counter", "1 of 2"));
  std::filesystem::remove(gone);
  ASSERT_TRUE(demo.ClickOn("FileList"));
  ASSERT_TRUE(Key("Down"));
  // The demo says so in a message box; the window shows nothing of before.
  ASSERT_TRUE(demo.WaitForState("dialog", "QX corpus browser"));
  EXPECT_EQ(demo.State("counter"), "0 of 0");
  EXPECT_EQ(demo.State("viewer.file"), "");
  EXPECT_TRUE(demo.State("status").find("b.txt") != std::string::npos) << demo.State("status");
  unsigned long box = 0;
  for (unsigned long w : Windows("QX corpus browser$", demo.Program().Pid()))
    if (w != demo.Window()) box = w;
  ASSERT_NE(box, 0u);
  ASSERT_TRUE(FocusWindow(box));
  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(demo.WaitForState("dialog", ""));
  EXPECT_EQ(demo.State("counter"), "0 of 0");
}

TEST(DemoState, AFilterThatEmptiesTheListEmptiesTheViewer) {
  TDemoSession demo(QxTest::SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("counter", [](const std::string& v) { return v.starts_with("1 of "); }));
  ASSERT_TRUE(demo.ClickOn("FilterCombo"));
  ASSERT_TRUE(Key("ctrl+a"));
  ASSERT_TRUE(Type("*.none\n"));
  ASSERT_TRUE(demo.WaitForState("files.count", "0"));
  EXPECT_TRUE(demo.WaitForState("counter", "0 of 0"));
  EXPECT_EQ(demo.State("viewer.file"), "");
  EXPECT_EQ(demo.State("viewer.text_head"), "");
  // Next steps nowhere; the key after it shows the click was handled.
  ASSERT_TRUE(demo.ClickOn("NextButton"));
  ASSERT_TRUE(demo.WaitForState("focus", "NextButton"));
  ASSERT_TRUE(Key("Tab"));
  ASSERT_TRUE(demo.WaitForState("focus", "Viewer"));
  EXPECT_EQ(demo.State("counter"), "0 of 0");
  EXPECT_EQ(demo.State("viewer.selection"), "0 0 ");
}

// The demo as the unprivileged user (the suite may run as root, whom no
// folder keeps out): a script that hands it the session's folder and the
// display's authority, then starts it. That user may not reach the build
// folder (a checkout in a private home), so it runs a copy of the demo and of
// the libraries it loads from outside the system's folders.
std::string UnprivilegedDemo(const QxTest::TempDir& dir) {
  const std::string script = Rtl::ToUtf8(
      dir.Write("unprivileged-qxdemo",
                "#!/bin/bash\n"
                "set -e\n"
                "prev=; for a; do [ \"$prev\" = --state-file ] && state=$a; prev=$a; done\n"
                "[ \"$(id -u)\" -eq 0 ] || exec \"$QXDEMO\" \"$@\"\n"
                "session=$(dirname \"$state\")\n"
                "cp \"$XAUTHORITY\" \"$session/xauth\"\n"
                ". \"$QX_UNPRIVILEGED_BASH\"\n"
                "qxdemo=$(bring_for_unprivileged \"$session/reach\" \"$QXDEMO\")\n"
                "chown -R 65534:65534 \"$session\"\n"
                "export XAUTHORITY=\"$session/xauth\" HOME=\"$session\" LD_LIBRARY_PATH=\"$session/reach/lib\"\n"
                "unset XDG_RUNTIME_DIR\n"
                "exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$qxdemo\" \"$@\"\n"));
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

TEST(DemoState, AFoldersProblemsAreShownBesideWhatItLists) {
  QxTest::TempDir dir;
  dir.Write("corpus/good.txt", "livros\r\n");
  dir.Write("corpus/broken.zip", "PK\x03\x04 this is no archive");
  dir.Write("corpus/locked/hidden.txt", "livros\r\n");
  QxTest::GiveToUnprivileged(Rtl::ToUtf8(dir.Path()));
  std::filesystem::permissions(Rtl::ToUtf8(dir.File("corpus/locked")), std::filesystem::perms::none);
  TDemoSession demo(
      Rtl::ToUtf8(dir.File("corpus")), {}, true,
      {std::string("QXDEMO=") + QXDEMO_PROGRAM, std::string("QX_UNPRIVILEGED_BASH=") + QX_UNPRIVILEGED_BASH},
      UnprivilegedDemo(dir));
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("files.count", "1"));
  EXPECT_TRUE(demo.WaitForState("problems", [](const std::string& v) {
    return v.find("broken.zip") != std::string::npos && v.find("locked") != std::string::npos;
  })) << demo.State("problems");
  // The status line names both (in the order found), below the folder as
  // the list does.
  const std::string listed = "1 file in " + Rtl::ToUtf8(dir.File("corpus")) + "; 2 problems: ";
  EXPECT_TRUE(demo.WaitForState("status", [&](const std::string& v) {
    return v == listed + "broken.zip, locked" || v == listed + "locked, broken.zip";
  }));
  const TGeometry status = demo.Rect("StatusLabel");
  EXPECT_TRUE(WaitFor([&] { return Capture(status.X, status.Y, status.Width, status.Height).ShareDrawn() > 0.03; }));
}

}  // namespace
