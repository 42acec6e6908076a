/*
 * Checks the text side of the rich edit: reading and replacing text, searching, line editing,
 * bullets and the background colour. Two ways of counting meet here: Text gives a break as CR LF,
 * while positions, ranges and selections count it as one, so the expected offsets come from the
 * single-break form.
 */
#include <gtest/gtest.h>

#include "controls/RichEdit.h"
#include "rtl/Exception.h"

using namespace Controls;

namespace {

struct RichEditText : testing::Test {
  TRichEdit edit{nullptr};
};

}  // namespace

TEST_F(RichEditText, BreaksOfEveryKindReadBackAsCrLfAndCountOnceAsPositions) {
  edit.SetText(u"ab\r\ncd\ref\ngh");
  EXPECT_EQ(edit.Text(), u"ab\r\ncd\r\nef\r\ngh");
  // Eight letters and three breaks make 8 + 3 * 2 = 14 units of text, but 8 + 3 = 11 positions.
  EXPECT_EQ(edit.GetTextLen(), 14);
  EXPECT_EQ(edit.CharCount(), 11);
  EXPECT_EQ(edit.GetTextRange(0, -1), u"ab\rcd\ref\rgh");
  EXPECT_EQ(edit.GetTextRange(3, 5), u"cd");
  ASSERT_EQ(edit.Lines().Count(), 4);
  EXPECT_EQ(edit.Lines()[2], u"ef");
}

TEST_F(RichEditText, PositionsCountUtf16UnitsAndKeepNonBreakingSpaces) {
  edit.SetText(u"\U0001D11E\u00A0x\r\ny");
  // The first character takes two UTF-16 units, so the count is 2 + 1 + 1 + 1 + 1, with the break
  // as one.
  EXPECT_EQ(edit.CharCount(), 6);
  EXPECT_EQ(edit.GetTextRange(2, 4), u"\u00A0x");
  EXPECT_EQ(edit.Text(), u"\U0001D11E\u00A0x\r\ny");
}

TEST_F(RichEditText, TextRangeRecordGetsTheRangeAndANul) {
  edit.SetText(u"one two");
  // Room for three characters and the closing NUL, which the returned length leaves out.
  char16_t buffer[4] = {u'?', u'?', u'?', u'?'};
  TEXTRANGEW range{{4, 7}, buffer};
  EXPECT_EQ(edit.GetTextRange(range), 3);
  EXPECT_EQ(std::u16string(buffer), u"two");
}

TEST_F(RichEditText, SelectionAndSelText) {
  edit.SetText(u"hello world");
  edit.SetSelStart(6);
  edit.SetSelLength(5);
  EXPECT_EQ(edit.SelText(), u"world");
  edit.SetSelText(u"there\r\nnow");
  EXPECT_EQ(edit.Text(), u"hello there\r\nnow");
  // The caret lands after the inserted text: 6 + 5 + 1 + 3 = 15.
  EXPECT_EQ(edit.SelStart(), 15);
  EXPECT_EQ(edit.SelLength(), 0);
  edit.SetSelStart(100);
  EXPECT_EQ(edit.SelStart(), edit.CharCount());
}

TEST_F(RichEditText, FindTextHonoursRangeCaseAndWholeWords) {
  edit.SetText(u"Cat concat\r\ncat");
  EXPECT_EQ(edit.FindText(u"cat", 0, -1, 0), 0);
  EXPECT_EQ(edit.FindText(u"cat", 0, -1, stMatchCase), 7);
  // The match at 7 is passed over because "con" stands right before it.
  EXPECT_EQ(edit.FindText(u"cat", 1, -1, stWholeWord), 11);
  // The third argument is a length, so this search sees only positions 1 to 5.
  EXPECT_EQ(edit.FindText(u"cat", 1, 5, 0), -1);
  EXPECT_EQ(edit.FindText(u"dog", 0, -1, 0), -1);
}

TEST_F(RichEditText, LinesEditParagraphs) {
  Rtl::TStrings& lines = edit.Lines();
  EXPECT_EQ(lines.Count(), 0);
  lines.BeginUpdate();
  lines.Add(u"first");
  lines.Add(u"third");
  lines.Insert(1, u"second");
  lines.EndUpdate();
  EXPECT_TRUE(edit.Redrawing());
  EXPECT_EQ(edit.Text(), u"first\r\nsecond\r\nthird");
  lines.Delete(2);
  lines.Put(0, u"1st");
  EXPECT_EQ(edit.Text(), u"1st\r\nsecond");
  EXPECT_THROW(lines.Get(5), Rtl::EStringListError);
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
}

TEST_F(RichEditText, BulletNumberingAppliesToTheSelectedParagraphs) {
  edit.SetText(u"a\r\nb\r\nc");
  edit.SetSelStart(2);
  edit.SetSelLength(2);
  edit.Paragraph().SetNumbering(nsBullet);
  EXPECT_EQ(edit.Paragraph().Numbering(), nsBullet);
  edit.SetSelStart(0);
  EXPECT_EQ(edit.Paragraph().Numbering(), nsNone);
  // The selection from 2 to 4 ended right at the start of "c", and that paragraph got the bullet
  // too.
  edit.SetSelStart(4);
  EXPECT_EQ(edit.Paragraph().Numbering(), nsBullet);
  edit.Paragraph().SetNumbering(nsNone);
  EXPECT_EQ(edit.Paragraph().Numbering(), nsNone);
  EXPECT_EQ(edit.Text(), u"a\r\nb\r\nc");
}

TEST_F(RichEditText, BackgroundColourReturnsThePreviousOne) {
  EXPECT_EQ(edit.SetBackgroundColor(false, 0x123456), Rtl::clWindow);
  // With true the colour argument is ignored and the window colour comes back.
  EXPECT_EQ(edit.SetBackgroundColor(true, 0), 0x123456);
  EXPECT_EQ(edit.BackgroundColor(), Rtl::clWindow);
}

TEST_F(RichEditText, FindTextAcrossParagraphsAndAtTheRangeEdges) {
  edit.SetText(u"ab\r\ncd\r\ncat");
  EXPECT_EQ(edit.FindText(u"b\r\nc", 0, -1, 0), 1);
  EXPECT_EQ(edit.FindText(u"cat", 6, 2, 0), -1);  // "cat" ends past the range
  EXPECT_EQ(edit.FindText(u"ca", 6, 3, stWholeWord), -1);
  EXPECT_EQ(edit.FindText(u"cat", 6, 3, stWholeWord), 6);
  EXPECT_EQ(edit.FindText(u"at", 6, 3, stWholeWord), -1);  // "c" before it, outside the range
}
