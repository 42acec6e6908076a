#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Keyword_matcher.h"
#include "rtl/WordCharacters.h"

using Keyword_matcher::FoldCase;
using Rtl::IsWordCharacter;
using Keyword_matcher::TKeywordMatcher;
using Keyword_matcher::TWordHit;

namespace {

struct MatchCase {
  const char* name;
  std::vector<Rtl::String> keywords;
  std::u16string text;
  std::vector<TWordHit> hits;  // (start, length) in UTF-16 units
};

std::vector<TWordHit> FindAll(const MatchCase& c) { return TKeywordMatcher(c.keywords).FindAll(c.text, nullptr); }

class KeywordMatcher : public testing::TestWithParam<MatchCase> {};

}  // namespace

TEST_P(KeywordMatcher, FindsWholeWordsByCaseFolding) { EXPECT_EQ(FindAll(GetParam()), GetParam().hits); }

INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordMatcher,
    testing::Values(
        MatchCase{"MixedCase", {u"cAt"}, u"cat Cat CAT", {{0, 3}, {4, 3}, {8, 3}}},
        // Letters, digits of any kind and marks continue a word; the
        // underscore, the apostrophe and the hyphen do not.
        MatchCase{"Boundaries",
                  {u"cat"},
                  u"catalogue bobcat cat1 cat\u00B2 cat\u2167 cat\u0301 cat\u00E9 cat-cat cat's cat_",
                  {{42, 3}, {46, 3}, {50, 3}, {56, 3}}},
        // Simple folding has no language rules: I folds to i, but neither
        // dotted capital I nor dotless i meets it.
        MatchCase{"Turkish", {u"istanbul"}, u"ISTANBUL \u0130stanbul \u0131stanbul", {{0, 8}}},
        // Capital sharp s folds to sharp s; a double s is another word.
        MatchCase{"German", {u"STRA\u00DFE"}, u"strasse Stra\u00DFe STRA\u1E9EE", {{8, 6}, {15, 6}}},
        // Capital, small and final sigma all fold to small sigma.
        MatchCase{"Greek", {u"\u03C3\u03BF\u03C6\u03BF\u03C2"},
                  u"\u03A3\u039F\u03A6\u039F\u03A3 \u03C3\u03BF\u03C6\u03BF\u03C3 \u03C3\u03BF\u03C6\u03BF\u03C2\u03B9",
                  {{0, 5}, {6, 5}}},
        // A supplementary letter is one word character of two units.
        MatchCase{"Supplementary", {u"\U00010428x"}, u"\U00010400x \U00010428\U00010400x", {{0, 3}}},
        // Every keyword that ends at a place is reported, shortest first
        // where two start together; a keyword inside a word is not.
        MatchCase{"Overlapping",
                  {u"new", u"new york", u"york", u"ork", u" york"},
                  u"New York",
                  {{0, 3}, {0, 8}, {3, 5}, {4, 4}}},
        // Edges that are not word characters need no boundary.
        MatchCase{"PunctuationEdges", {u"<s>", u"-x-"}, u"a<s>b a-x-b", {{1, 3}, {7, 3}}},
        MatchCase{"DuplicatesAndEmpty", {u"Cat", u"", u"cat", u"CAT"}, u"cat", {{0, 3}}},
        MatchCase{"NothingToFind", {u""}, u"some text", {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(KeywordMatcherProgress, RisesToOneHundred) {
  std::u16string text;
  for (int i = 0; i < 1000; ++i) text += u"word ";
  std::vector<int32_t> seen;
  const auto hits = TKeywordMatcher({u"word"}).FindAll(text, [&](int32_t p) { seen.push_back(p); });
  EXPECT_EQ(hits.size(), 1000u);
  ASSERT_GT(seen.size(), 2u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 100);

  seen.clear();
  EXPECT_TRUE(TKeywordMatcher({u"word"}).FindAll(u"", [&](int32_t p) { seen.push_back(p); }).empty());
  EXPECT_EQ(seen, std::vector<int32_t>{100});
}

TEST(WordCharacters, LettersDigitsNumbersAndMarksOnly) {
  const std::vector<std::pair<char32_t, bool>> cases{
      {U'a', true},       {U'Z', true},       {U'7', true},        {U'_', false},      {U'\'', false},
      {U' ', false},      {U'\u00AA', true},  {U'\u00B2', true},   {U'\u2167', true},  {U'\u0301', true},
      {U'\u0903', true},  {U'\u20DD', true},  {U'\u4E2D', true},   {U'\u00A0', false}, {U'\u2019', false},
      {U'\U00010400', true}, {U'\U0001F600', false}, {char32_t{0xD800}, false}};
  for (const auto& [c, word] : cases) EXPECT_EQ(IsWordCharacter(c), word) << std::hex << static_cast<uint32_t>(c);
}

TEST(FoldCase, SimpleFoldingOfSingleCodePoints) {
  const std::vector<std::pair<char32_t, char32_t>> cases{
      {U'A', U'a'},          {U'a', U'a'},          {U'@', U'@'},          {U'\u00C9', U'\u00E9'},
      {U'\u0130', U'\u0130'}, {U'\u0131', U'\u0131'}, {U'\u00DF', U'\u00DF'}, {U'\u1E9E', U'\u00DF'},
      {U'\u03A3', U'\u03C3'}, {U'\u03C2', U'\u03C3'}, {U'\u212A', U'k'},      {U'\U00010400', U'\U00010428'}};
  for (const auto& [c, folded] : cases) EXPECT_EQ(FoldCase(c), folded) << std::hex << static_cast<uint32_t>(c);
}
