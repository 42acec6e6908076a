/*
 * Colours words and sections of a rich edit and reads the result back character by character.
 * ColouredPositions turns the formats into a list of positions, which is compared with the ranges
 * the calls were meant to cover.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Rtf_utils.h"
#include "controls/RichEdit.h"
#include "rtl/StringList.h"

using namespace Controls;

namespace {

constexpr TColor kRed = 0x0000FF;
// The red component is in the low byte, so red and green together make 0x00FFFF.
constexpr TColor kYellow = 0x00FFFF;

bool Coloured(const TRichEdit& edit, int32_t position) {
  const CHARFORMAT2W f = edit.GetCharFormatAt(position);
  // Text colour, background and bold must all be present, so a partly applied format does not
  // count.
  return f.crTextColor == kRed && f.crBackColor == kYellow && (f.dwEffects & CFE_BOLD);
}

// The positions that carry the colouring.
std::vector<int32_t> ColouredPositions(const TRichEdit& edit) {
  std::vector<int32_t> out;
  for (int32_t p = 0; p < edit.CharCount(); ++p)
    if (Coloured(edit, p)) out.push_back(p);
  return out;
}

}  // namespace

TEST(RichEditColourAllTheseWords, ColoursWholeWordsByCaseFoldingAndListsThemInTextOrder) {
  TRichEdit edit(nullptr);
  // Corpus starts at 0, CORPUS at 15, text at 25 and TEXT at 41. The words corpora and texts must
  // be passed over, and the order of the word list must not show in the result.
  edit.SetText(u"Corpus corpora CORPUS; a text, texts and TEXT.");
  edit.SetSelStart(3);
  Rtl::TStringList words;
  words.Add(u"text");
  words.Add(u"corpus");
  Useful_classes::TDoubleLongIntList positions;
  positions.Add(99, 1);  // replaced, not added to
  std::vector<int32_t> progress;
  const int32_t found = Rtf_utils::RichEdit_ColourAllTheseWords(edit, kRed, kYellow, fsBold, words, positions,
                                                                [&](int32_t p) { progress.push_back(p); });
  ASSERT_EQ(found, 4);
  ASSERT_EQ(positions.Count(), 4);
  const std::vector<std::pair<int32_t, int32_t>> expected{{0, 6}, {15, 6}, {25, 4}, {41, 4}};
  for (int32_t i = 0; i < positions.Count(); ++i) {
    EXPECT_EQ(positions.GetADouble(i).first, expected[i].first) << i;
    EXPECT_EQ(positions.GetADouble(i).second, expected[i].second) << i;
  }
  std::vector<int32_t> colouredExpected;
  for (const auto& [start, length] : expected)
    for (int32_t p = start; p < start + length; ++p) colouredExpected.push_back(p);
  EXPECT_EQ(ColouredPositions(edit), colouredExpected);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(edit.SelStart(), 3);
  EXPECT_TRUE(edit.Redrawing());
}

TEST(RichEditColourSections, OverlappingSectionsColourTheirUnionOnce) {
  TRichEdit edit(nullptr);
  edit.SetText(u"0123456789");
  // {1, 3} covers 1 to 3 and {2, 4} covers 2 to 5, so together they give 1 to 5.
  Rtf_utils::RichEdit_ColourSections(edit, kRed, kYellow, fsBold, {{1, 3}, {2, 4}, {8, 1}});
  EXPECT_EQ(ColouredPositions(edit), (std::vector<int32_t>{1, 2, 3, 4, 5, 8}));
  Rtf_utils::RichEdit_ColourASection(edit, kRed, kYellow, fsBold, {9, 1});
  EXPECT_TRUE(Coloured(edit, 9));
  EXPECT_TRUE(edit.Redrawing());
}
