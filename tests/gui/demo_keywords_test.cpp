// Keywords in the demo, driven with real input: stepping between the hits
// with Previous and Next, the current hit shown selected, and clearing the
// keywords.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "DemoSession.h"

namespace {

using namespace RealDisplay;
using QxTest::SampleCorpus;
using QxTest::TDemoSession;

struct TSelection {
  int Start = -1, Length = -1;
  std::string Text;
};

TSelection Selection(const TDemoSession& demo) {
  std::string v = demo.State("viewer.selection");
  TSelection s;
  size_t a = v.find(' '), b = a == std::string::npos ? a : v.find(' ', a + 1);
  if (b == std::string::npos) return s;
  s.Start = std::stoi(v.substr(0, a));
  s.Length = std::stoi(v.substr(a + 1, b - a - 1));
  s.Text = v.substr(b + 1);
  return s;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// "n of m" with n as given.
auto Hit(int n) {
  return [n](const std::string& v) { return v.rfind(std::to_string(n) + " of ", 0) == 0; };
}

// How many columns of the viewer show the selection colour: the width of
// the selected text.
int SelectedWidth(TDemoSession& demo, TRgb selection) {
  TGeometry v = demo.Rect("Viewer");
  TRegion r = Capture(v.X, v.Y, v.Width, v.Height);
  int columns = 0;
  for (int x = 0; x < r.Width(); ++x) {
    int n = 0;
    for (int y = 0; y < r.Height(); ++y) {
      TRgb p = r.Pixel(x, y);
      n += std::abs(p.R - selection.R) <= 10 && std::abs(p.G - selection.G) <= 10 && std::abs(p.B - selection.B) <= 10;
    }
    columns += n >= 4;
  }
  return columns;
}

class DemoKeywords : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(demo.Window(), 0u);
    ASSERT_TRUE(demo.WaitForState("counter", Hit(1)));
    total = std::stoi(demo.State("counter").substr(5));
    ASSERT_GE(total, 3);
  }
  TDemoSession demo{SampleCorpus()};
  int total = 0;
};

TEST_F(DemoKeywords, EachClickStepsOneHitAndSelectsItsWholeKeyword) {
  const std::vector<std::string> keywords{"livros", "livraria", "antes", "que", "lettre", "lyon"};
  auto step = [&](const char* button, int expected) {
    if (HasFailure()) return;  // each wait that fails would cost its whole bound
    SCOPED_TRACE(std::string(button) + " to " + std::to_string(expected));
    ASSERT_TRUE(demo.ClickOn(button));
    ASSERT_TRUE(demo.WaitForState("counter", Hit(expected)));
    TSelection s = Selection(demo);
    EXPECT_GT(s.Length, 1);
    EXPECT_TRUE(std::find(keywords.begin(), keywords.end(), Lower(s.Text)) != keywords.end()) << s.Text;
  };
  step("NextButton", 2);
  step("NextButton", 3);
  step("PrevButton", 2);
  step("PrevButton", 1);
  step("PrevButton", total);
  step("NextButton", 1);
  // Space on the focused button steps once too.
  ASSERT_TRUE(Key("space"));
  EXPECT_TRUE(demo.WaitForState("counter", Hit(2)));
}

TEST_F(DemoKeywords, TheSelectedHitCoversTheKeywordAndGoesWithTheKeywords) {
  TRgb selection{48, 140, 198};
  ASSERT_TRUE(demo.ClickOn("NextButton"));
  ASSERT_TRUE(demo.WaitForState("counter", Hit(2)));
  TSelection s = Selection(demo);
  // Some 3 px a letter at the least.
  EXPECT_TRUE(WaitFor([&] { return SelectedWidth(demo, selection) >= s.Length * 3; }))
      << SelectedWidth(demo, selection) << " px selected for " << s.Text;

  // No keywords: nothing highlighted, nothing selected.
  ASSERT_TRUE(demo.ClickOn("KeywordMemo"));
  ASSERT_TRUE(demo.WaitForState("focus", "KeywordMemo"));
  ASSERT_TRUE(Key("ctrl+a Delete"));
  // The counter reads "0 of 0" while the search runs too: wait for its end.
  const int done = std::stoi(demo.State("viewer.highlightings"));
  ASSERT_TRUE(demo.ClickOn("ApplyButton"));
  ASSERT_TRUE(demo.WaitForState("viewer.highlightings", std::to_string(done + 1)));
  EXPECT_EQ(demo.State("counter"), "0 of 0");
  EXPECT_EQ(Selection(demo).Length, 0);
  EXPECT_TRUE(WaitFor([&] { return SelectedWidth(demo, selection) == 0; })) << SelectedWidth(demo, selection);
}

}  // namespace

namespace {

// Pixels of the viewer in the highlight colour (yellow to begin with).
double Highlighted(TDemoSession& demo) {
  TGeometry v = demo.Rect("Viewer");
  return Capture(v.X, v.Y, v.Width, v.Height).ShareNear({255, 255, 0}, 20);
}

TEST_F(DemoKeywords, KeywordsTypedIntoTheMemoAreHighlightedInTheText) {
  const double before = Highlighted(demo);
  ASSERT_GT(before, 0);
  ASSERT_TRUE(demo.ClickOn("KeywordMemo"));
  ASSERT_TRUE(demo.WaitForState("focus", "KeywordMemo"));
  ASSERT_TRUE(Key("ctrl+a Delete"));
  ASSERT_TRUE(Type("sobretudo\nlivro"));
  ASSERT_TRUE(demo.ClickOn("ApplyButton"));
  // Whole words only: "livros" is not "livro".
  EXPECT_TRUE(demo.WaitForState("counter", "1 of 2"));
  EXPECT_EQ(Lower(Selection(demo).Text), "sobretudo");
  EXPECT_TRUE(WaitFor([&] {
    double now = Highlighted(demo);
    return now > 0 && now < before;
  })) << Highlighted(demo) << " against " << before;
  // The memo marks its keywords too.
  TGeometry m = demo.Rect("KeywordMemo");
  EXPECT_GT(Capture(m.X + 4, m.Y + 4, m.Width / 2, 30).ShareDrawn(), 0.05);
}

// Where the first link of the notes is drawn (link blue), or nothing.
std::optional<std::pair<int, int>> FirstLink(TDemoSession& demo) {
  TGeometry n = demo.Rect("Notes");
  TRegion r = Capture(n.X, n.Y, n.Width, n.Height);
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) {
      TRgb p = r.Pixel(x, y);
      if (p.B > 180 && p.R < 80 && p.G < 80) return std::make_pair(n.X + x + 4, n.Y + y + 4);
    }
  return std::nullopt;
}

TEST_F(DemoKeywords, ADoubleClickedLinkOfTheNotesIsReported) {
  std::optional<std::pair<int, int>> link;
  ASSERT_TRUE(WaitFor([&] { return (link = FirstLink(demo)).has_value(); }));
  ASSERT_TRUE(DoubleClick(link->first, link->second));
  EXPECT_TRUE(demo.WaitForState("notes.label", "Link: https://www.example.org/corpus/sources.html"));
  TGeometry label = demo.Rect("NotesLabel");
  EXPECT_GT(Capture(label.X, label.Y, label.Width, label.Height).ShareDrawn(), 0.05);
}

}  // namespace
