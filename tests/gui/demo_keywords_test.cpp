// Keywords in the demo, driven with real input: stepping between the hits
// with Previous and Next, the current hit shown selected, and clearing the
// keywords.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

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
  ASSERT_TRUE(demo.ClickOn("ApplyButton"));
  EXPECT_TRUE(demo.WaitForState("counter", "0 of 0"));
  EXPECT_EQ(Selection(demo).Length, 0);
  EXPECT_TRUE(WaitFor([&] { return SelectedWidth(demo, selection) == 0; })) << SelectedWidth(demo, selection);
}

}  // namespace
