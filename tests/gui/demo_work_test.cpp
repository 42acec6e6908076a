// Long work in the demo, in a real display: a listing and a highlighting
// show their progress, keep the window answering and stop on the Stop
// button or Escape; a new colour keeps the hits and the current one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "DemoSession.h"

namespace {

using namespace RealDisplay;
using QxTest::TDemoSession;

// "n of m" with n as given.
auto Hit(int n) {
  return [n](const std::string& v) { return v.rfind(std::to_string(n) + " of ", 0) == 0; };
}

auto StartsWith(std::string prefix) {
  return [prefix](const std::string& v) { return v.rfind(prefix, 0) == 0; };
}

// A tree of 1,500 folders whose listing the test can act on: with
// SlowFolders each folder takes some milliseconds to open, so that the
// listing lasts seconds on a fast machine too.
std::string SlowTree(const QxTest::TempDir& dir) {
  namespace fs = std::filesystem;
  const fs::path tree = fs::path(Rtl::ToUtf8(dir.Path())) / "tree";
  for (int i = 0; i < 1500; ++i) {
    const fs::path folder = tree / std::to_string(i / 50) / std::to_string(i);
    fs::create_directories(folder);
    for (int j = 0; j < 30; ++j) std::ofstream(folder / ("f" + std::to_string(j) + ".txt")) << "x";
  }
  return tree.string();
}

// The demo's environment that makes opening each folder under tree slow.
std::vector<std::string> SlowFolders(const std::string& tree) {
  return {std::string("LD_PRELOAD=") + QX_SLOW_FOLDERS_LIBRARY, "QX_SLOW_FOLDERS=" + tree,
          // The sanitizer runtime would otherwise insist on coming first.
          "ASAN_OPTIONS=verify_asan_link_order=0:" +
              std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "")};
}

// Long enough that showing it takes a while, short enough to be shown to
// the end within the tests' bounds: a sanitizer build shows it some ten
// times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kLongText = 4 * 1000 * 1000;
#else
constexpr size_t kLongText = 24 * 1000 * 1000;
#endif

// A text of some megabytes where a good share of the words are the demo's
// keywords, so that showing it takes a while on any machine.
std::string WriteLongText(const QxTest::TempDir& dir, size_t bytes) {
  std::mt19937 random(28);
  const char* words[] = {"que", "antes", "livros", "casa", "palavra", "outro", "<t>", "texto", "mais", "</t>"};
  std::string text;
  text.reserve(bytes + 100);
  for (int onLine = 0; text.size() < bytes;) {
    text += words[random() % 10];
    text += ++onLine % 12 == 0 ? "\r\n" : " ";
  }
  return Rtl::ToUtf8(dir.Write("long/texto.txt", text));
}

TEST(DemoWork, ALongHighlightingShowsProgressAndEscapeStopsIt) {
  QxTest::TempDir dir;
  WriteLongText(dir, kLongText);
  TDemoSession demo(Rtl::ToUtf8(dir.Path()) + "long", {}, false);
  // The window shows and answers while the text is read and highlighted.
  ASSERT_NE(demo.WaitForWindow(), 0u);
  ASSERT_TRUE(demo.WaitForState("busy", "1", Millis(60000)));
  EXPECT_TRUE(demo.WaitForState("status", [](const std::string& v) {
    return v.starts_with("Reading") || v.starts_with("Highlighting") || v.starts_with("Greying");
  })) << "no progress shown";
  TGeometry stop = demo.Rect("StopButton");
  EXPECT_TRUE(WaitFor([&] { return Capture(stop.X, stop.Y, stop.Width, stop.Height).ShareDrawn() > 0.05; }));
  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(demo.WaitForState("busy", "0", Millis(60000)));
  EXPECT_TRUE(demo.WaitForState("status", StartsWith("Stopped")));
  EXPECT_EQ(demo.State("counter"), "0 of 0");
  EXPECT_TRUE(demo.Program().Running());

  // Shown again, to the end this time (Return in the list shows its file).
  ASSERT_TRUE(demo.ClickOn("FileList"));
  ASSERT_TRUE(demo.WaitForState("focus", "FileList"));
  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(demo.WaitForState("counter", Hit(1), Millis(120000)));
  EXPECT_TRUE(demo.WaitForState("busy", "0"));
}

TEST(DemoWork, TheStopButtonEndsAListingAndAnotherFolderCanBeOpened) {
  QxTest::TempDir dir;
  const std::string tree = SlowTree(dir);
  TDemoSession demo(tree, {}, false, SlowFolders(tree));
  ASSERT_NE(demo.WaitForWindow(), 0u);
  ASSERT_TRUE(demo.WaitForState("busy", "1", Millis(60000)));
  EXPECT_TRUE(demo.WaitForState("status", [](const std::string& v) {
    return v.starts_with("Looking through") || v.starts_with("Reading folder") || v.starts_with("Listing");
  }));
  ASSERT_TRUE(demo.ClickOn("StopButton"));
  EXPECT_TRUE(demo.WaitForState("busy", "0", Millis(60000)));
  EXPECT_TRUE(demo.WaitForState("status", StartsWith("Stopped: " + tree)));
  EXPECT_EQ(demo.State("files.count"), "0");

  ASSERT_TRUE(demo.ClickOn("FolderEdit"));
  ASSERT_TRUE(Key("ctrl+a"));
  ASSERT_TRUE(Type(QxTest::SampleCorpus() + "\n"));
  EXPECT_TRUE(demo.WaitForState("files.count", "15"));
  EXPECT_TRUE(demo.WaitForState("status", "15 files in " + QxTest::SampleCorpus()));
}

// A listing asked for while one runs stops it; the new one follows.
TEST(DemoWork, OpeningAFolderDuringAListingListsTheNewFolder) {
  QxTest::TempDir dir;
  const std::string tree = SlowTree(dir);
  TDemoSession demo(tree, {}, false, SlowFolders(tree));
  ASSERT_NE(demo.WaitForWindow(), 0u);
  ASSERT_TRUE(demo.WaitForState("busy", "1", Millis(60000)));
  ASSERT_TRUE(demo.ClickOn("FolderEdit"));
  ASSERT_TRUE(Key("ctrl+a"));
  ASSERT_TRUE(Type(QxTest::SampleCorpus() + "\n"));
  EXPECT_TRUE(demo.WaitForState("files.count", "15", Millis(60000)));
  EXPECT_TRUE(demo.WaitForState("busy", "0"));
  EXPECT_EQ(demo.State("folder"), QxTest::SampleCorpus());
}

TEST(DemoWork, ANewColourRecoloursTheHitsAndKeepsTheCurrentOne) {
  TDemoSession demo(QxTest::SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("counter", Hit(1)));
  ASSERT_TRUE(demo.ClickOn("NextButton"));
  ASSERT_TRUE(demo.WaitForState("counter", Hit(2)));
  const std::string counter = demo.State("counter");
  const std::string selection = demo.State("viewer.selection");
  const std::string searches = demo.State("viewer.highlightings");
  TGeometry viewer = demo.Rect("Viewer");
  auto share = [&](TRgb colour) {
    return Capture(viewer.X, viewer.Y, viewer.Width, viewer.Height).ShareNear(colour, 20);
  };
  ASSERT_TRUE(WaitFor([&] { return share({255, 255, 0}) > 0.001; }));

  // To the colour list by keys, so that the current hit stays; Down takes
  // the colour after yellow.
  for (const char* next : {"Viewer", "PrintButton", "Notes", "KeywordMemo", "ApplyButton", "ColourList"}) {
    ASSERT_TRUE(Key("Tab"));
    ASSERT_TRUE(demo.WaitForState("focus", next));
  }
  ASSERT_TRUE(Key("Down"));
  ASSERT_TRUE(
      demo.WaitForState("viewer.keyword_colours", [](const std::string& v) { return !v.ends_with("#FFFF00"); }));
  const std::string colour = demo.State("viewer.keyword_colours");
  const std::string back = colour.substr(colour.size() - 7);
  const TRgb ground{std::stoi(back.substr(1, 2), nullptr, 16), std::stoi(back.substr(3, 2), nullptr, 16),
                    std::stoi(back.substr(5, 2), nullptr, 16)};
  EXPECT_TRUE(WaitFor([&] {
    return share({255, 255, 0}) < 0.0005 && share(ground) > 0.001;
  })) << colour
      << ": " << share({255, 255, 0}) << " yellow, " << share(ground) << " new";
  EXPECT_EQ(demo.State("counter"), counter);
  EXPECT_EQ(demo.State("viewer.selection"), selection);
  // Recoloured, not searched again.
  EXPECT_EQ(demo.State("viewer.highlightings"), searches);
}

}  // namespace
