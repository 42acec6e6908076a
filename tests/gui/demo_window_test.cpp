// The demo in a real display: where its window shows, and the file list
// driven by the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "DemoSession.h"

namespace {

using namespace RealDisplay;
using QxTest::ParseRect;
using QxTest::Rows;
using QxTest::SampleCorpus;
using QxTest::TDemoSession;

TRgb MostCommon(const TRegion& r) {
  // The highlight fills most of a selected row; its text is thin.
  TRgb best;
  double share = 0;
  for (int y = 0; y < r.Height(); y += 2)
    for (int x = 0; x < r.Width(); x += 7) {
      double s = r.ShareNear(r.Pixel(x, y), 4);
      if (s > share) share = s, best = r.Pixel(x, y);
    }
  return best;
}

TEST(DemoWindow, ShowsAtTheTopLeftAndAClickedRowBecomesTheShownFile) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u) << "no main window";
  auto g = WindowGeometry(demo.Window());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->X, 0);
  EXPECT_EQ(g->Y, 0);
  EXPECT_EQ(g->Width, 1100);
  EXPECT_EQ(g->Height, 700);

  ASSERT_TRUE(demo.WaitForState("files.current_rect", [](const std::string& v) { return ParseRect(v).Height > 0; }));
  int from = std::stoi(demo.State("files.current"));
  TGeometry row = ParseRect(demo.State("files.current_rect"));
  std::vector<std::string> rows = Rows(demo.State("files.rows"));
  int to = static_cast<int>(std::find(rows.begin(), rows.end(), "russkij/pismo.txt") - rows.begin());
  ASSERT_LT(to, static_cast<int>(rows.size()));
  ASSERT_NE(to, from);

  TRegion selected = Capture(row.X, row.Y, row.Width, row.Height);
  TRgb highlight = MostCommon(selected);
  int targetY = row.Y + (to - from) * row.Height;
  ASSERT_TRUE(Click(row.X + 20, targetY + row.Height / 2));

  EXPECT_TRUE(demo.WaitForState("files.current", std::to_string(to)));
  EXPECT_TRUE(demo.WaitForState("viewer.file", [](const std::string& v) { return v.ends_with("/russkij/pismo.txt"); }));
  // The highlight moved with the click: it fills the clicked row and has
  // left the row selected before.
  EXPECT_TRUE(WaitFor([&] { return Capture(row.X, targetY, row.Width, row.Height).ShareNear(highlight, 8) > 0.6; }));
  EXPECT_LT(Capture(row.X, row.Y, row.Width, row.Height).ShareNear(highlight, 8), 0.05);
}

// The window shows whatever the folder holds: no notes, no texts at all.
TEST(DemoWindow, ShowsForFoldersWithoutNotes) {
  QxTest::TempDir dirs;
  namespace fs = std::filesystem;
  fs::path copy = fs::path(Rtl::ToUtf8(dirs.Path())) / "corpus";
  fs::copy(SampleCorpus(), copy, fs::copy_options::recursive);
  fs::remove(copy / "notes.txt");
  fs::create_directory(fs::path(Rtl::ToUtf8(dirs.Path())) / "empty");
  const struct {
    std::string folder;
    bool hasTexts;
  } cases[] = {
      {copy.string(), true}, {SampleCorpus() + "/francais", true}, {Rtl::ToUtf8(dirs.Path()) + "empty", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    TDemoSession demo(c.folder);
    ASSERT_NE(demo.Window(), 0u) << "no main window";
    EXPECT_TRUE(demo.WaitForState("window", "0 0 1100 700"));
    EXPECT_TRUE(demo.WaitForState("files.count", [&](const std::string& v) { return (v != "0") == c.hasTexts; }));
    // Drawn, not an empty frame: the top bar holds its controls.
    EXPECT_TRUE(WaitFor([] { return Capture(0, 0, 800, 36).ShareDrawn() > 0.05; }));
  }
}

// Every file is one row, also one whose name holds a line break, and the
// row opens that file.
TEST(DemoWindow, AFileNamedWithALineBreakIsOneRowThatOpensIt) {
  QxTest::TempDir corpus;
  corpus.Write("plain.txt", "plain text\r\n");
  corpus.Write("two\nlines.txt", "the text of two lines\r\n");
  TDemoSession demo(Rtl::ToUtf8(corpus.Path()));
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("files.count", "2"));
  EXPECT_EQ(Rows(demo.State("files.rows")), (std::vector<std::string>{"plain.txt", "two\u240alines.txt"}));
  ASSERT_TRUE(demo.WaitForState("files.current_rect", [](const std::string& v) { return ParseRect(v).Height > 0; }));
  TGeometry row = ParseRect(demo.State("files.current_rect"));
  int current = std::stoi(demo.State("files.current"));
  int other = 1 - current;
  int otherY = row.Y + (other - current) * row.Height;
  ASSERT_TRUE(Click(row.X + 20, otherY + row.Height / 2));
  EXPECT_TRUE(demo.WaitForState("files.current", std::to_string(other)));
  EXPECT_TRUE(demo.WaitForState("viewer.file", Rtl::ToUtf8(corpus.File(other == 1 ? "two\nlines.txt" : "plain.txt"))));
  // Two rows drawn (the second may be a little taller for its picture of a
  // line break), nothing below them; the focus ring is left out.
  TGeometry list = demo.Rect("FileList");
  int first = row.Y - current * row.Height;
  EXPECT_GT(Capture(list.X + 6, first + row.Height, list.Width - 12, row.Height).ShareDrawn(), 0.02);
  EXPECT_LT(Capture(list.X + 6, first + 2 * row.Height + 6, list.Width - 12, 3 * row.Height).ShareDrawn(), 0.005);
}

// Made small, the window stops at a size that keeps the controls in view.
TEST(DemoWindow, AtASmallSizeTheButtonsAndTheColourListStayInView) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(ResizeWindow(demo.Window(), 640, 420));
  ASSERT_TRUE(demo.WaitForState("window", [](const std::string& v) {
    int w = ParseRect(v).Width;
    return w > 0 && w < 1100;
  }));
  TGeometry window = ParseRect(demo.State("window"));
  EXPECT_GE(window.Width, 640);
  EXPECT_GE(window.Height, 420);
  for (const char* name : {"OpenButton", "PrintButton", "ColourList", "FilterCombo"}) {
    SCOPED_TRACE(name);
    TGeometry c = demo.Rect(name);
    EXPECT_GE(c.X, 0);
    EXPECT_GE(c.Y, 0);
    EXPECT_LE(c.X + c.Width, window.Width);
    EXPECT_LE(c.Y + c.Height, window.Height);
    EXPECT_GE(c.Height, 20);
    EXPECT_TRUE(WaitFor([&] { return Capture(c.X, c.Y, c.Width, c.Height).ShareDrawn() > 0.02; }));
  }
}

}  // namespace

namespace {

std::string WindowName(unsigned long window) {
  std::string name = Run({"xdotool", "getwindowname", std::to_string(window)}).Out;
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

TEST(DemoWindow, TheTitleNamesTheTextAndItsFolder) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("viewer.file", [](const std::string& v) { return v.ends_with("/entrevista-01.txt"); }));
  EXPECT_TRUE(WaitFor([&] { return WindowName(demo.Window()) == "entrevista-01.txt — corpus — QX corpus browser"; }))
      << WindowName(demo.Window());
}

// Keywords, colour, the file list's width, the window's size and the folder
// come back at the next start; a remembered folder that has gone is not
// opened.
TEST(DemoWindow, WhatWasSetIsThereAtTheNextStart) {
  QxTest::TempDir dir;
  namespace fs = std::filesystem;
  const fs::path home = fs::path(Rtl::ToUtf8(dir.Path())) / "home";
  const fs::path corpus = fs::path(Rtl::ToUtf8(dir.Path())) / "corpus";
  fs::create_directories(home);
  fs::copy(SampleCorpus(), corpus, fs::copy_options::recursive);
  const std::vector<std::string> env{"XDG_CONFIG_HOME=" + Rtl::ToUtf8(dir.File("config")), "HOME=" + home.string()};
  std::string colours;
  int listWidth = 0;
  {
    TDemoSession demo(corpus.string(), {}, true, env);
    ASSERT_NE(demo.Window(), 0u);
    ASSERT_TRUE(demo.WaitForState("counter", [](const std::string& v) { return v.starts_with("1 of "); }));
    ASSERT_TRUE(demo.ClickOn("KeywordMemo"));
    ASSERT_TRUE(Key("ctrl+a Delete"));
    ASSERT_TRUE(Type("livro\nsobretudo"));
    ASSERT_TRUE(demo.WaitForState("memo.lines", "livro\nsobretudo\n"));
    // To the colour list by a key (a click would choose a colour itself).
    ASSERT_TRUE(demo.ClickOn("ApplyButton"));
    ASSERT_TRUE(Key("Tab"));
    ASSERT_TRUE(demo.WaitForState("focus", "ColourList"));
    ASSERT_TRUE(Key("Up"));
    ASSERT_TRUE(
        demo.WaitForState("viewer.keyword_colours", [](const std::string& v) { return !v.ends_with("#FFFF00"); }));
    colours = demo.State("viewer.keyword_colours");
    TGeometry bar = demo.Rect("Splitter");
    ASSERT_TRUE(Drag(bar.X + 4, bar.Y + 20, bar.X + 64, bar.Y + 20));
    ASSERT_TRUE(demo.WaitForState("rect.FileList", [&](const std::string& v) { return ParseRect(v).Width > 300; }));
    listWidth = ParseRect(demo.State("rect.FileList")).Width;
    ASSERT_TRUE(ResizeWindow(demo.Window(), 940, 610));
    ASSERT_TRUE(demo.WaitForState("window", "0 0 940 610"));
    ASSERT_TRUE(Key("ctrl+q"));
    ASSERT_EQ(demo.Program().WaitForExit(), 0);
  }
  {
    TDemoSession demo("", {}, true, env);
    ASSERT_NE(demo.Window(), 0u);
    EXPECT_TRUE(demo.WaitForState("folder", corpus.string()));
    EXPECT_TRUE(demo.WaitForState("window", "0 0 940 610"));
    EXPECT_TRUE(demo.WaitForState("files.count", "15"));
    EXPECT_EQ(demo.State("memo.lines"), "livro\nsobretudo\n");
    EXPECT_EQ(demo.State("viewer.keyword_colours"), colours);
    EXPECT_TRUE(
        demo.WaitForState("rect.FileList", [&](const std::string& v) { return ParseRect(v).Width == listWidth; }));
    ASSERT_TRUE(demo.ClickOn("FileList"));
    ASSERT_TRUE(demo.WaitForState("focus", "FileList"));
    ASSERT_TRUE(Key("ctrl+q"));
    ASSERT_EQ(demo.Program().WaitForExit(), 0);
  }
  fs::remove_all(corpus);
  TDemoSession demo("", {}, true, env);
  ASSERT_NE(demo.Window(), 0u);
  EXPECT_TRUE(demo.WaitForState("folder", home.string()));
  EXPECT_EQ(demo.State("dialog"), "");
}

}  // namespace

namespace {

// A deep path is one row, elided in the middle, the whole of it in the row's
// tool tip; a PDF printed into the folder is no text to offer.
TEST(DemoWindow, ADeepPathShowsWholeInItsToolTipAndPdfsAreLeftOut) {
  QxTest::TempDir dir;
  const std::string deep =
      "colecao-de-entrevistas-gravadas/segunda-serie-de-conversas/transcricoes-revistas/"
      "a-ultima-entrevista-do-arquivo.txt";
  dir.Write(deep, "livros\r\n");
  dir.Write("notes.pdf", "%PDF-1.4\n");
  TDemoSession demo(Rtl::ToUtf8(dir.Path()));
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("files.count", "1"));
  EXPECT_EQ(Rows(demo.State("files.rows")), std::vector<std::string>{deep});
  ASSERT_TRUE(demo.WaitForState("files.current_rect", [](const std::string& v) { return ParseRect(v).Height > 0; }));
  const TGeometry row = ParseRect(demo.State("files.current_rect"));
  // Elided, the row's text ends short of the row's end instead of running
  // out of it; its middle is drawn.
  auto rowPart = [&](int x, int width) { return Capture(x, row.Y + 2, width, row.Height - 4); };
  EXPECT_TRUE(WaitFor([&] { return rowPart(row.X + row.Width / 2 - 20, 40).ShareDrawn() > 0.05; }));
  EXPECT_LT(rowPart(row.X + row.Width - 8, 6).ShareDrawn(), 0.01);
  // Tool tips show in the active window: a click makes it so.
  ASSERT_TRUE(Click(row.X + row.Width / 2, row.Y + row.Height / 2));
  ASSERT_TRUE(demo.WaitForState("focus", "FileList"));
  ASSERT_TRUE(MoveTo(row.X + row.Width / 2 + 3, row.Y + row.Height / 2));
  EXPECT_TRUE(demo.WaitForState("tooltip", Rtl::ToUtf8(dir.Path()) + deep));
}

}  // namespace
