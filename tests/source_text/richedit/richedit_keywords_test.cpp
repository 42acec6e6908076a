/*
 * Checks keyword highlighting and the stepping from one highlight to the next. HighlightKWs puts
 * the plain colours back, colours whole-word matches regardless of case and fills a list of
 * positions and lengths; GotoNextKW moves SelectedHighlight through that list and selects in the
 * text. The table of stepping cases overwrites the list after a real search, so that entries made
 * invalid by a negative position can be tried. Positions are the control's, where CR LF counts
 * once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RowName.h"
#include "SourceTextFixture.h"
#include "rtl/StringList.h"

using QxTest::SourceTextFixture;

namespace {

Rtl::TStringList Words(std::initializer_list<const char16_t*> words) {
  Rtl::TStringList list;
  for (const char16_t* w : words) list.Add(w);
  return list;
}

std::vector<std::pair<int32_t, int32_t>> Positions(QxTest::TTestableSourceTextRichEdit& edit) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < edit.HighlightsFoundCount(); ++i) {
    const auto e = edit.HighlightPositions().GetADouble(i);
    out.emplace_back(e.first, e.second);
  }
  return out;
}

}  // namespace

TEST_F(SourceTextFixture, HighlightsWholeWordsOfEveryKeywordInTextOrder) {
  edit.SetText(u"Straße cat\r\ncatalogue CAT strasse dog-cat caté Cat");
  std::vector<int32_t> progress;
  edit.HighlightKWs(Words({u"cat", u"STRASSE", u"dog", u"straße", u"CAT"}),
                    [&](int32_t p) { progress.push_back(p); });
  // "catalogue" and "caté" hold "cat" inside a longer word; ß folds to
  // itself, so "Straße" and "strasse" are different words.
  const std::vector<std::pair<int32_t, int32_t>> expected{{0, 6}, {7, 3}, {21, 3}, {25, 7}, {33, 3}, {37, 3}, {46, 3}};
  // The hyphen ends a word, so "dog-cat" gives both {33, 3} and {37, 3}.
  EXPECT_EQ(Positions(edit), expected);
  EXPECT_EQ(ColourMap(), "kkkkkk-kkk-----------kkk-kkkkkkk-kkk-kkk------kkk");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(edit.KWS().Count(), 5);
}

TEST_F(SourceTextFixture, HighlightingPutsThePlainColoursBackFirstAndKeepsTheSelection) {
  edit.SetText(u"one two <three>");
  edit.ColourMarkupGrey(nullptr);
  edit.SetSelStart(2);
  edit.SetSelLength(3);
  edit.HighlightKWs(Words({u"two"}), nullptr);
  EXPECT_EQ(ColourMap(), "----kkk--------");
  EXPECT_EQ(edit.SelStart(), 2);
  EXPECT_EQ(edit.SelLength(), 3);
  // Nothing found: an empty positions list.
  edit.HighlightKWs(Words({u"four"}), nullptr);
  EXPECT_EQ(edit.HighlightsFoundCount(), 0);
  EXPECT_EQ(ColourMap(), "---------------");
}

TEST_F(SourceTextFixture, ColouringInsideTheHostsUpdateLeavesRedrawingOffUntilItEnds) {
  edit.SetText(u"<a> word");
  const std::vector<std::pair<const char*, std::function<void()>>> colourings{
      {"plain", [&] { edit.RestoreDefaultColours(); }},
      {"grey", [&] { edit.ColourMarkupGrey(nullptr); }},
      {"highlight", [&] { edit.HighlightKWs(Words({u"word"}), nullptr); }}};
  for (const auto& [name, colour] : colourings) {
    // Redrawing is already off from here, so a colouring has to put back the state it found;
    // turning redrawing on at its end would show the control in the middle of the host's update.
    edit.Lines().BeginUpdate();
    colour();
    EXPECT_FALSE(edit.Redrawing()) << name;
    edit.Lines().EndUpdate();
    EXPECT_TRUE(edit.Redrawing()) << name;
  }
  EXPECT_EQ(ColourMap(), "----kkkk");
}

namespace {

// The entries replace the list of highlights, and selected is SelectedHighlight before the step.
// resultFirst is -1 when the step reaches no valid entry.
struct StepCase {
  const char* name;
  std::vector<int32_t> firsts;  // first members of the entries; < 0 invalid
  int32_t selected;
  bool previous;
  int32_t resultFirst;
  int32_t selectedAfter;
};

class Stepping : public SourceTextFixture, public testing::WithParamInterface<StepCase> {};

}  // namespace

TEST_P(Stepping, StepsWrapsAndSearchesBackwardsOverInvalidEntries) {
  const StepCase& c = GetParam();
  edit.SetBounds(0, 0, 300, 80);
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += u"word\r\n";
  edit.SetText(text);
  edit.HighlightKWs(Words({u"word"}), nullptr);
  auto& positions = edit.HighlightPositions();
  positions.Clear();
  // A "word" and its line break take 5 positions, so 0, 5 and 10 are the starts of the first three
  // lines.
  for (int32_t f : c.firsts) positions.Add(f, 4);
  edit.HandleNeeded();
  edit.SetSelStart(2);
  const int32_t scroll = edit.VerticalScrollPos();
  edit.SelectedHighlight = c.selected;

  const auto result = edit.GotoNextKW(c.previous);
  EXPECT_EQ(result.first, c.resultFirst);
  EXPECT_EQ(edit.SelectedHighlight, c.selectedAfter);
  if (c.resultFirst >= 0) {
    EXPECT_EQ(edit.SelStart(), c.resultFirst);
    // A step selects one character, not the 4 of the entry.
    EXPECT_EQ(edit.SelLength(), 1);
  } else {
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_EQ(edit.SelLength(), 0);
    EXPECT_EQ(edit.VerticalScrollPos(), scroll);
  }
}

// A step first moves by one with wrapping, then goes down the list from an invalid entry. Going
// back from index 0 in {0, 5, -1} wraps to index 2, finds -1 there and ends at index 1, position
// 5. The walk down does not wrap: {-1, -1, 10} gives -1 although 10 is valid.
INSTANTIATE_TEST_SUITE_P(Cases, Stepping,
                         testing::Values(StepCase{"WrapsForwards", {0, 5, 10}, 2, false, 0, 0},
                                         StepCase{"WrapsBackwards", {0, 5, 10}, 0, true, 10, 2},
                                         StepCase{"FirstStepLandsOnTheSecond", {0, 5, 10}, 0, false, 5, 1},
                                         StepCase{"StepAfterNoneLandsOnTheFirst", {0, 5, 10}, -1, false, 0, 0},
                                         StepCase{"InvalidGivesTheNearestBefore", {0, -1, 10}, 0, false, 0, 0},
                                         StepCase{"BackwardsOntoAnInvalidOne", {0, 5, -1}, 0, true, 5, 1},
                                         StepCase{"NoneValidBefore", {-1, -1, 10}, 0, false, -1, -1}),
                         QxTest::RowName());

TEST_F(SourceTextFixture, SteppingFarScrollsTheHighlightIntoView) {
  edit.SetBounds(0, 0, 300, 80);
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += u"line " + std::u16string(i == 150 ? u"mark" : u"text") + u"\r\n";
  edit.SetText(text);
  edit.HighlightKWs(Words({u"mark"}), nullptr);
  edit.HandleNeeded();
  edit.SelectedHighlight = -1;
  const auto result = edit.GotoNextKW(false);
  EXPECT_EQ(result.first, 150 * 10 + 5);
  EXPECT_GT(edit.VerticalScrollPos(), 0);
}

TEST_F(SourceTextFixture, NothingMovesWithoutKeywordsOrHighlights) {
  edit.SetText(u"abc");
  edit.SetSelStart(1);
  EXPECT_EQ(edit.GotoNextKW(false).first, -1);
  edit.HighlightKWs(Words({u"zzz"}), nullptr);
  EXPECT_EQ(edit.GotoNextKW(true).first, -1);
  // With an empty list SelectedHighlight stays as it was, unlike the -1 left when there are
  // entries but no valid one is reached.
  EXPECT_EQ(edit.SelectedHighlight, 0);
  EXPECT_EQ(edit.SelStart(), 1);
}

TEST_F(SourceTextFixture, ALargeKeywordListFindsTheSameOccurrences) {
  // Thousands of keywords make an automaton too big for its ASCII table, so
  // the matcher walks its sorted child lists instead; the results must agree.
  Rtl::TStringList many;
  uint32_t seed = 12345;
  for (int i = 0; i < 8000; ++i) {
    std::u16string w;
    for (int j = 0; j < 9; ++j) {
      seed = seed * 1103515245u + 12345u;
      // The fixed seed gives the same words on each run. The upper half of the state is used
      // because the low bits of such a generator repeat quickly.
      w.push_back(static_cast<char16_t>(u'a' + (seed >> 16) % 26));
    }
    many.Add(w);
  }
  const std::u16string a = many[10], b = many[7000];
  // The second b has an s on its end, which makes it a longer word, so no match is expected at 22.
  edit.SetText(a + u" x " + b + u"\r\n" + b + u"s " + a);
  many.Add(u"x");
  edit.HighlightKWs(many, nullptr);
  const std::vector<std::pair<int32_t, int32_t>> expected{{0, 9}, {10, 1}, {12, 9}, {33, 9}};
  EXPECT_EQ(Positions(edit), expected);
}
