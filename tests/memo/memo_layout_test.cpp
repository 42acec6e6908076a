// The keyword memo's line layout as draw lists, with a measure in which
// every character is 10 pixels wide and a space 4.
#include <gtest/gtest.h>
#include <vector>
#include "MyElMemo.h"

using MyElMemo::LayOutTabbedText;
using MyElMemo::TLayoutDraw;
using MyElMemo::TMyElMemo;
using Rtl::String;

namespace {

Controls::TSize Measure(const String& s) {
  int32_t w = 0;
  for (char16_t c : s) w += c == u' ' ? 4 : 10;
  return {w, 13};
}

struct LayoutCase {
  const char16_t* Text;
  std::vector<TLayoutDraw> Draws;
};

TEST(MemoLayout, DrawsEveryWordOnceAndEverySpaceByItself) {
  TMyElMemo memo(nullptr);
  memo.TheKeyWords->Add(u"CAT");
  memo.TheKeyWords->Add(u"STRASSE");
  auto isKeyWord = [&](const String& w) { return memo.IsKeyWord(w); };
  // Drawn from (5, 7); spaces that start a run are preceded by a yield.
  const LayoutCase cases[] = {
      {u"the cat sat",
       {{5, 7, u"the", false, false},
        {35, 7, u" ", false, true},
        {39, 7, u"cat", true, false},
        {69, 7, u" ", false, true},
        {73, 7, u"sat", false, false}}},
      {u"cat,", {{5, 7, u"cat,", false, false}}},
      {u"a  b", {{5, 7, u"a", false, false}, {15, 7, u" ", false, true}, {19, 7, u" ", false, false},
                 {23, 7, u"b", false, false}}},
      {u"xx y", {{5, 7, u"xx", false, false}, {25, 7, u" ", false, true}, {29, 7, u"y", false, false}}},
      {u"z", {{5, 7, u"z", false, false}}},
      {u"  go", {{5, 7, u" ", false, true}, {9, 7, u" ", false, false}, {13, 7, u"go", false, false}}},
      {u"go  ", {{5, 7, u"go", false, false}, {25, 7, u" ", false, true}, {29, 7, u" ", false, false}}},
      {u"Cat cAT\tdog", {{5, 7, u"Cat", true, false}, {35, 7, u" ", false, true}, {39, 7, u"cAT\tdog", false, false}}},
      {u"straße", {{5, 7, u"straße", true, false}}},
      {u"", {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(Rtl::ToUtf8(c.Text));
    const MyElMemo::TTabbedTextLayout layout = LayOutTabbedText(c.Text, 5, 7, isKeyWord, Measure);
    EXPECT_EQ(layout.Draws, c.Draws);
    EXPECT_EQ(layout.Size, Measure(c.Text));
  }
}

TEST(MemoLayout, TheSizeIsTheWholeTextMeasuredAtOnce) {
  // A measure with kerning: a text is narrower than its pieces together.
  auto kerned = [](const String& s) { return Controls::TSize{static_cast<int32_t>(s.size()) * 10 - 3, 12}; };
  const auto layout = LayOutTabbedText(u"ab cd", 0, 0, nullptr, kerned);
  EXPECT_EQ(layout.Size, (Controls::TSize{47, 12}));
  ASSERT_EQ(layout.Draws.size(), 3u);
  EXPECT_EQ(layout.Draws[2].X, 17 + 7);  // "ab" then " ", measured piece by piece
}

TEST(MemoKeyWords, MatchInAnyLetterCaseThroughTheUpperCasedWord) {
  TMyElMemo memo(nullptr);
  EXPECT_EQ(memo.TheKeyWords->Count(), 0);
  EXPECT_TRUE(memo.TheKeyWords->Sorted());
  memo.TheKeyWords->Add(u"dog");
  memo.TheKeyWords->Add(u"DOG");  // a duplicate in another case is ignored
  EXPECT_EQ(memo.TheKeyWords->Count(), 1);
  EXPECT_TRUE(memo.IsKeyWord(u"Dog"));
  EXPECT_FALSE(memo.IsKeyWord(u"dogs"));

  // A case-sensitive list needs its keywords in upper case.
  memo.TheKeyWords->SetCaseSensitive(true);
  EXPECT_FALSE(memo.IsKeyWord(u"dog"));
  memo.TheKeyWords->Clear();
  memo.TheKeyWords->Add(u"DOG");
  EXPECT_TRUE(memo.IsKeyWord(u"dog"));
}

}  // namespace
