#include <gtest/gtest.h>

#include <string>

#include "RowName.h"
#include "controls/RichEdit.h"

using namespace Controls;

namespace {

CHARFORMAT2W Bold(bool on) {
  CHARFORMAT2W f;
  f.dwMask = CFM_BOLD;
  f.dwEffects = on ? CFE_BOLD : 0;
  return f;
}

CHARFORMAT2W Colours(TColor text, TColor back) {
  CHARFORMAT2W f;
  f.dwMask = CFM_COLOR | CFM_BACKCOLOR;
  f.crTextColor = text;
  f.crBackColor = back;
  return f;
}

struct RichEditFormat : testing::Test {
  TRichEdit edit{nullptr};
  bool IsBold(int32_t p) const { return (edit.GetCharFormatAt(p).dwEffects & CFE_BOLD) != 0; }
  // "B" for each bold character of [from, to), "-" for the others.
  std::string BoldMap(int32_t from, int32_t to) const {
    std::string s;
    for (int32_t p = from; p < to; ++p) s += IsBold(p) ? 'B' : '-';
    return s;
  }
};

}  // namespace

TEST_F(RichEditFormat, SelectionScopeFormatsExactlyTheSelection) {
  edit.SetText(u"alpha beta");
  edit.SetSelStart(2);
  edit.SetSelLength(5);
  ASSERT_TRUE(edit.SetCharFormat(SCF_SELECTION, Bold(true)));
  EXPECT_EQ(BoldMap(0, 10), "--BBBBB---");
  EXPECT_EQ(edit.SelStart(), 2);
  EXPECT_EQ(edit.SelLength(), 5);
}

struct WordScopeCase {
  const char* name;
  int32_t selStart;
  int32_t selLength;
  std::string expected;
};

class RichEditWordScope : public RichEditFormat, public testing::WithParamInterface<WordScopeCase> {};

TEST_P(RichEditWordScope, FormatsTheWordAtTheCaretOrTheSelection) {
  edit.SetText(u"one twoé three");
  edit.SetSelStart(GetParam().selStart);
  edit.SetSelLength(GetParam().selLength);
  edit.SetCharFormat(SCF_SELECTION | SCF_WORD, Bold(true));
  EXPECT_EQ(BoldMap(0, 14), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RichEditWordScope,
                         testing::Values(WordScopeCase{"CaretInsideAWord", 5, 0, "----BBBB------"},  // in "twoé"
                                         WordScopeCase{"CaretAtItsStart", 4, 0, "----BBBB------"},
                                         WordScopeCase{"Selection", 1, 4, "-BBBB---------"},
                                         WordScopeCase{"CaretOnASpace", 3, 0, "--------------"}),
                         QxTest::RowName());

TEST_F(RichEditFormat, EmptySelectionOutsideAWordFormatsWhatIsTypedNext) {
  edit.SetText(u"ab ");
  edit.SetSelStart(3);
  edit.SetCharFormat(SCF_SELECTION | SCF_WORD, Bold(true));
  edit.SetSelText(u"cd");
  EXPECT_EQ(BoldMap(0, 5), "---BB");
}

TEST_F(RichEditFormat, EveryFieldReadsBack) {
  edit.SetText(u"some text here");
  CHARFORMAT2W f;
  f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR | CFM_BACKCOLOR | CFM_LINK | CFM_FACE;
  f.dwEffects = CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_LINK;
  f.crTextColor = 0x0000FF;
  f.crBackColor = 0x00FF00;
  const std::u16string face = u"DejaVu Serif";
  std::copy(face.begin(), face.end(), f.szFaceName);
  edit.SetCharFormatOfRange(5, 4, f);

  const CHARFORMAT2W in = edit.GetCharFormatAt(6);
  EXPECT_EQ(in.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_LINK),
            CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_LINK);
  EXPECT_EQ(in.dwEffects & (CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR), 0u);
  EXPECT_EQ(in.crTextColor, 0x0000FF);
  EXPECT_EQ(in.crBackColor, 0x00FF00);
  EXPECT_EQ(std::u16string(in.szFaceName), face);

  const CHARFORMAT2W out = edit.GetCharFormatAt(4);
  EXPECT_EQ(out.dwEffects & (CFE_ITALIC | CFE_LINK), 0u);
  EXPECT_NE(out.dwEffects & CFE_AUTOCOLOR, 0u);
  EXPECT_NE(out.dwEffects & CFE_AUTOBACKCOLOR, 0u);
}

TEST_F(RichEditFormat, AutomaticColourTakesAnExplicitColourAway) {
  edit.SetText(u"abc");
  edit.SetCharFormatOfRange(0, 3, Colours(0x0000FF, 0xFF0000));
  CHARFORMAT2W automatic;
  automatic.dwMask = CFM_COLOR;
  automatic.dwEffects = CFE_AUTOCOLOR;
  edit.SetCharFormatOfRange(1, 1, automatic);
  EXPECT_EQ(edit.GetCharFormatAt(0).crTextColor, 0x0000FF);
  EXPECT_NE(edit.GetCharFormatAt(1).dwEffects & CFE_AUTOCOLOR, 0u);
  EXPECT_EQ(edit.GetCharFormatAt(1).crBackColor, 0xFF0000);
}

TEST_F(RichEditFormat, FormatsCollectedWhileRedrawIsOffAreAllApplied) {
  // A long text formatted piece by piece: with redrawing off the pieces are
  // applied in one go, later ones over earlier ones.
  std::u16string text;
  for (int i = 0; i < 20000; ++i) text += u"word ";
  edit.SetText(text);
  edit.Perform(WM_SETREDRAW, 0, 0);
  EXPECT_FALSE(edit.Redrawing());
  for (int32_t i = 0; i < 20000; i += 2) edit.SetCharFormatOfRange(i * 5, 4, Bold(true));
  edit.SetCharFormatOfRange(10, 4, Bold(false));
  EXPECT_TRUE(IsBold(0));
  edit.SetCharFormatOfRange(20, 4, Bold(false));
  edit.Perform(WM_SETREDRAW, 1, 0);
  EXPECT_TRUE(edit.Redrawing());
  EXPECT_EQ(BoldMap(0, 35), "BBBB" + std::string(26, '-') + "BBBB-");
  EXPECT_TRUE(IsBold(99990));
  EXPECT_FALSE(IsBold(99995));
}

TEST_F(RichEditFormat, NewTextDropsFormatsStillWaiting) {
  edit.SetText(u"abcdef");
  edit.SetRedraw(false);
  edit.SetCharFormatOfRange(0, 6, Bold(true));
  edit.SetText(u"xyz");
  edit.SetRedraw(true);
  EXPECT_EQ(BoldMap(0, 3), "---");
}

TEST_F(RichEditFormat, TheControlFontIsTheFormatOfPlainText) {
  edit.Font().SetName(u"DejaVu Serif");
  edit.Font().SetSize(14);
  edit.SetText(u"abc");
  const CHARFORMAT2W f = edit.GetCharFormatAt(1);
  EXPECT_EQ(std::u16string(f.szFaceName), u"DejaVu Serif");
  EXPECT_EQ(f.yHeight, 14 * 20);
  CHARFORMAT2W size;
  size.dwMask = CFM_SIZE;
  size.yHeight = 9 * 20;
  edit.SetCharFormatOfRange(0, 1, size);
  EXPECT_EQ(edit.GetCharFormatAt(0).yHeight, 9 * 20);
}
