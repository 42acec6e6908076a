// Reading in the demo, in a real display: the place kept when the markup is
// shown otherwise, a language chosen for a folder, and the viewer's caret
// moved, selecting and copying with the keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "DemoSession.h"

namespace {

using namespace RealDisplay;
using QxTest::TDemoSession;

// A number from the state, -1 when there is none yet.
int Number(const TDemoSession& demo, const std::string& key) {
  const std::string v = demo.State(key);
  return v.empty() ? -1 : std::stoi(v);
}

TEST(DemoReading, ShowingTheMarkupOtherwiseKeepsTheTopLineAndTheCurrentHit) {
  QxTest::TempDir dir;
  std::string text;
  for (int line = 0; line < 3000; ++line) {
    const bool hit = line == 100 || line == 1400 || line == 2800;
    text += "<s n=\"" + std::to_string(line) + "\">linha " + (hit ? "livros" : "outra") + " do texto</s>\r\n";
  }
  dir.Write("texto.txt", text);
  TDemoSession demo(Rtl::ToUtf8(dir.Path()));
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("counter", "1 of 3"));
  ASSERT_TRUE(demo.ClickOn("NextButton"));
  ASSERT_TRUE(demo.WaitForState("counter", "2 of 3"));
  ASSERT_TRUE(demo.WaitForState("viewer.first_line", [](const std::string& v) {
    return !v.empty() && std::stoi(v) > 1300 && std::stoi(v) <= 1400;
  }));
  // Scrolled on by a turn of the wheel (one event, so the line it leaves
  // at the top is final once it shows), away from where the hit put it.
  const int byHit = Number(demo, "viewer.first_line");
  const TGeometry viewer = demo.Rect("Viewer");
  ASSERT_TRUE(Click(viewer.X + viewer.Width / 2, viewer.Y + viewer.Height / 2, 5));
  ASSERT_TRUE(demo.WaitForState("viewer.first_line", [&](const std::string& v) { return std::stoi(v) > byHit; }));
  const std::string top = demo.State("viewer.first_line");
  for (const char* check : {"GreyCheck", "WithoutMarkupCheck", "WithoutMarkupCheck", "GreyCheck"}) {
    SCOPED_TRACE(check);
    const int done = Number(demo, "viewer.highlightings");
    ASSERT_TRUE(demo.ClickOn(check));
    ASSERT_TRUE(demo.WaitForState("viewer.highlightings", std::to_string(done + 1)));
    EXPECT_TRUE(demo.WaitForState("viewer.first_line", top));
    EXPECT_EQ(demo.State("counter"), "2 of 3");
    EXPECT_TRUE(demo.State("viewer.selection").ends_with(" livros")) << demo.State("viewer.selection");
  }
}

// Copies of the sample texts outside their folders, and a UTF-8 text
// without a signature: the loader finds each page, and the choice says which.
TEST(DemoReading, TheLanguageIsFoundForEachTextAndAChoiceIsRememberedForItsFolder) {
  QxTest::TempDir dir;
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(Rtl::ToUtf8(dir.Path())) / "elsewhere";
  fs::create_directories(folder);
  const struct {
    const char* copy;
    const char* sample;  // "" for the UTF-8 text
    const char* found;
    const char* head;
  } texts[] = {
      {"banthuek.txt", "phasathai/banthuek.txt", "Find it: Thai (874)", "เช้านี้"},
      {"ilgi.txt", "hangugeo/ilgi.txt", "Find it: Korean (949)", "오늘 아침"},
      {"nikki.txt", "nihongo/nikki.txt", "Find it: Japanese (932)", "今朝は"},
      {"pismo.txt", "russkij/pismo.txt", "Find it: Cyrillic (1251)", "Вчера"},
      {"riji.txt", "zhongwen/riji.txt", "Find it: Chinese, simplified (936)", "今天早上"},
      {"utf8.txt", "", "Find it: UTF-8", "Вчера вечером"},
  };
  for (const auto& t : texts)
    if (*t.sample) fs::copy_file(QxTest::SampleCorpus() + "/" + t.sample, folder / t.copy);
  dir.Write("elsewhere/utf8.txt", "Вчера вечером мы долго говорили о книгах.\r\n");
  const std::string config = "XDG_CONFIG_HOME=" + Rtl::ToUtf8(dir.File("config"));
  {
    TDemoSession demo(folder.string(), {}, true, {config});
    ASSERT_NE(demo.Window(), 0u);
    ASSERT_TRUE(demo.WaitForState("files.count", "6"));
    ASSERT_TRUE(demo.ClickOn("FileList"));
    ASSERT_TRUE(demo.WaitForState("focus", "FileList"));
    ASSERT_TRUE(Key("Home"));
    for (const auto& t : texts) {
      SCOPED_TRACE(t.copy);
      ASSERT_TRUE(demo.WaitForState("viewer.file", (folder / t.copy).string()));
      EXPECT_TRUE(demo.WaitForState("viewer.language", t.found));
      EXPECT_TRUE(demo.WaitForState("viewer.text_head", [&](const std::string& v) { return v.starts_with(t.head); }))
          << demo.State("viewer.text_head");
      ASSERT_TRUE(Key("Down"));
    }
    // The page found shows in the window.
    TGeometry combo = demo.Rect("LanguageCombo");
    EXPECT_TRUE(WaitFor([&] { return Capture(combo.X, combo.Y, combo.Width, combo.Height).ShareDrawn() > 0.05; }));

    // A language chosen by the person holds for the folder's texts.
    ASSERT_TRUE(Key("Home"));
    ASSERT_TRUE(demo.WaitForState("viewer.file", (folder / "banthuek.txt").string()));
    ASSERT_TRUE(demo.ClickOn("LanguageCombo"));
    ASSERT_TRUE(demo.WaitForState("popup", [](const std::string& v) { return !v.empty(); }));
    ASSERT_TRUE(Key("W"));
    ASSERT_TRUE(Key("Return"));
    EXPECT_TRUE(demo.WaitForState("viewer.language", "Western European (1252)"));
    EXPECT_TRUE(demo.WaitForState("viewer.text_head", [](const std::string& v) { return !v.starts_with("เช้านี้"); }));
  }
  TDemoSession again(folder.string(), {}, true, {config});
  ASSERT_NE(again.Window(), 0u);
  ASSERT_TRUE(again.WaitForState("viewer.file", [](const std::string& v) { return !v.empty(); }));
  EXPECT_TRUE(again.WaitForState("viewer.language", "Western European (1252)"));
  EXPECT_FALSE(again.State("viewer.text_head").starts_with("今朝")) << again.State("viewer.text_head");
}

TEST(DemoReading, TheViewersCaretMovesSelectsAndCopiesWithTheKeys) {
  QxTest::TempDir dir;
  dir.Write("texto.txt", "first line\r\nsecond line\r\nthe last line");
  TDemoSession demo(Rtl::ToUtf8(dir.Path()));
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("viewer.chars", [](const std::string& v) { return v == "37"; }));
  ASSERT_TRUE(demo.ClickOn("Viewer"));
  ASSERT_TRUE(demo.WaitForState("focus", "Viewer"));
  ASSERT_TRUE(Key("ctrl+Home"));
  EXPECT_TRUE(demo.WaitForState("viewer.selection", "0 0 "));
  // The text ends with a line break: its end is on an empty line.
  ASSERT_TRUE(Key("ctrl+End"));
  EXPECT_TRUE(demo.WaitForState("viewer.selection", "37 0 "));
  ASSERT_TRUE(Key("Up"));
  ASSERT_TRUE(Key("shift+End"));
  EXPECT_TRUE(demo.WaitForState("viewer.selection", "23 13 the last line"));
  ASSERT_TRUE(Key("ctrl+c"));
  ASSERT_TRUE(Key("ctrl+Home"));
  EXPECT_TRUE(demo.WaitForState("viewer.selection", "0 0 "));
  ASSERT_TRUE(Key("shift+Down"));
  EXPECT_TRUE(demo.WaitForState("viewer.selection", [](const std::string& v) { return v.starts_with("0 11 "); }));

  // What was copied pastes into the keyword memo.
  ASSERT_TRUE(demo.ClickOn("KeywordMemo"));
  ASSERT_TRUE(demo.WaitForState("focus", "KeywordMemo"));
  ASSERT_TRUE(Key("ctrl+a"));
  ASSERT_TRUE(Key("ctrl+v"));
  EXPECT_TRUE(demo.WaitForState("memo.lines", "the last line\n"));
}

}  // namespace
