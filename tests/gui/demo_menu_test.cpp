// The demo's menu bar in a real display, by mouse and by keys: a folder
// chosen in a dialog, printing and quitting, the markup and the language
// switched from the View menu, the About box with the version.
#include <gtest/gtest.h>

#include <filesystem>

#include "DemoSession.h"

namespace {

using namespace RealDisplay;
using QxTest::SampleCorpus;
using QxTest::TDemoSession;

// Gives the keys to the window that just opened (no window manager does).
bool FocusNewWindow(TDemoSession& demo, const std::string& title) {
  const unsigned long w = WaitForWindow("^" + title + "$", demo.Program().Pid());
  return w != 0 && FocusWindow(w);
}

TEST(DemoMenu, OpenFolderAsksForAFolderAndListsIt) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("files.count", "15"));
  ASSERT_TRUE(demo.ClickOn("FileList"));
  ASSERT_TRUE(Key("alt+f"));
  ASSERT_TRUE(demo.WaitForState("popup", [](const std::string& v) { return !v.empty(); }));
  ASSERT_TRUE(Key("o"));
  ASSERT_TRUE(demo.WaitForState("dialog", "Open a folder"));
  EXPECT_EQ(demo.State("dialog.folder"), std::filesystem::canonical(SampleCorpus()).string());
  ASSERT_TRUE(FocusNewWindow(demo, "Open a folder"));
  ASSERT_TRUE(Key("ctrl+a"));
  ASSERT_TRUE(Type(SampleCorpus() + "/francais\n"));
  EXPECT_TRUE(demo.WaitForState("dialog", ""));
  EXPECT_TRUE(demo.WaitForState("folder", SampleCorpus() + "/francais"));
  EXPECT_TRUE(demo.WaitForState("files.count", "2"));
}

TEST(DemoMenu, TheViewMenuSwitchesTheMarkupAndHelpTellsTheVersion) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("viewer.highlightings", "1"));
  TGeometry bar = demo.Rect("MenuBar");
  // View is the second menu; its entries: Language, grey markup, without markup.
  ASSERT_TRUE(Click(bar.X + 56, bar.Y + bar.Height / 2));
  ASSERT_TRUE(demo.WaitForState("popup", [](const std::string& v) { return !v.empty(); }));
  TGeometry menu = QxTest::ParseRect(demo.State("popup"));
  EXPECT_TRUE(WaitFor([&] { return Capture(menu.X, menu.Y, menu.Width, menu.Height).ShareDrawn() > 0.05; }));
  ASSERT_TRUE(Click(menu.X + menu.Width / 2, menu.Y + menu.Height / 2));
  EXPECT_TRUE(demo.WaitForState("viewer.highlightings", "2"));
  EXPECT_TRUE(demo.WaitForState("popup", ""));

  ASSERT_TRUE(demo.ClickOn("FileList"));
  ASSERT_TRUE(Key("alt+h"));
  ASSERT_TRUE(demo.WaitForState("popup", [](const std::string& v) { return !v.empty(); }));
  ASSERT_TRUE(Key("a"));
  ASSERT_TRUE(demo.WaitForState("dialog", "About QX corpus browser"));
  EXPECT_TRUE(demo.State("dialog.text").starts_with("QX corpus browser, version ")) << demo.State("dialog.text");
  ASSERT_TRUE(FocusNewWindow(demo, "About QX corpus browser"));
  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(demo.WaitForState("dialog", ""));
  EXPECT_TRUE(demo.Program().Running());
}

TEST(DemoMenu, TheViewMenuChoosesTheLanguage) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("viewer.language", [](const std::string& v) { return v.starts_with("Find it: "); }));
  ASSERT_TRUE(demo.ClickOn("FileList"));
  ASSERT_TRUE(Key("alt+v"));
  ASSERT_TRUE(demo.WaitForState("popup", [](const std::string& v) { return !v.empty(); }));
  // The Language menu opens on its first entry (Find it); three down is Cyrillic.
  ASSERT_TRUE(Key("l"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Key("Down"));
  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(demo.WaitForState("viewer.language", "Cyrillic (1251)"));
  EXPECT_TRUE(demo.WaitForState("popup", ""));
}

// File > Print... asks where the notes go (no print server: a PDF file);
// File > Quit ends the program.
TEST(DemoMenu, PrintAsksWhereToAndQuitEndsTheProgram) {
  QxTest::TempDir dir;
  TDemoSession demo(SampleCorpus(), {}, true, {"CUPS_SERVER=" + Rtl::ToUtf8(dir.File("no-print-server"))});
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.ClickOn("FileList"));
  ASSERT_TRUE(Key("alt+f"));
  ASSERT_TRUE(demo.WaitForState("popup", [](const std::string& v) { return !v.empty(); }));
  ASSERT_TRUE(Key("p"));
  ASSERT_TRUE(demo.WaitForState("dialog", "Print the notes to PDF"));
  ASSERT_TRUE(FocusNewWindow(demo, "Print the notes to PDF"));
  ASSERT_TRUE(Key("Escape"));
  ASSERT_TRUE(demo.WaitForState("dialog", ""));

  ASSERT_TRUE(demo.ClickOn("FileList"));
  ASSERT_TRUE(Key("alt+f"));
  ASSERT_TRUE(demo.WaitForState("popup", [](const std::string& v) { return !v.empty(); }));
  ASSERT_TRUE(Key("q"));
  EXPECT_EQ(demo.Program().WaitForExit(), 0);
}

}  // namespace
