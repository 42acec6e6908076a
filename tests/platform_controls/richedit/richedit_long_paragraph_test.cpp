// A paragraph far longer than the editor gives Qt as one block: it is held
// as several blocks joined where the text has spaces, and everything that
// reads, searches, edits, formats or prints it sees the paragraph whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <string>
#include <vector>

#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"
#include "controls/RichEdit.h"
#include "richedit_test_formats.h"
#include "rtl/Exception.h"

using namespace Controls;
using namespace RichEditTest;

namespace {

// Numbered words of seven units with their spaces: about 105,000 units.
std::u16string LongParagraph(int words = 15000) {
  std::u16string text;
  for (int i = 0; i < words; ++i) {
    if (i > 0) text += u' ';
    const std::string word = "w" + std::to_string(100000 + i);
    text.append(word.begin(), word.end());
  }
  return text;
}

// The text with each CR LF as one CR, as positions count it.
std::u16string OneUnitBreaks(std::u16string text) {
  for (size_t at = 0; (at = text.find(u"\r\n", at)) != std::u16string::npos;) text.erase(at + 1, 1);
  return text;
}

std::u16string CrLfBreaks(const std::u16string& raw) {
  std::u16string text;
  for (const char16_t c : raw) c == u'\r' ? text += u"\r\n" : text += c;
  return text;
}

// No block of the document Qt lays out runs much past the bound.
constexpr int kLongestBlock = 40000;

struct RichEditLongParagraph : testing::Test {
  TRichEdit edit{nullptr};
  std::u16string paragraph = LongParagraph();
  std::u16string input = u"head\r\n" + paragraph + u"\r\ntail";
  std::u16string raw = OneUnitBreaks(input);

  void SetUp() override {
    edit.SetBounds(0, 0, 400, 300);
    edit.SetText(input);
    edit.HandleNeeded();
  }
  QTextEdit& Window() { return *static_cast<QTextEdit*>(WidgetOf(edit)); }
  // The block separators that stand for a space of the text.
  std::vector<int32_t> SoftBreaks() {
    std::vector<int32_t> soft;
    for (QTextBlock b = Window().document()->begin(); b.next().isValid(); b = b.next()) {
      const int32_t at = b.position() + b.length() - 1;
      if (raw[static_cast<size_t>(at)] == u' ') soft.push_back(at);
    }
    return soft;
  }
  void ExpectText(const std::u16string& expected) {
    EXPECT_EQ(edit.GetTextRange(0, -1), expected);
    EXPECT_EQ(edit.Text(), CrLfBreaks(expected));
    EXPECT_EQ(edit.Lines().Count(), 1 + std::count(expected.begin(), expected.end(), u'\r'));
  }
};

TEST_F(RichEditLongParagraph, IsHeldInBoundedBlocksYetReadsBackWhole) {
  for (QTextBlock b = Window().document()->begin(); b.isValid(); b = b.next()) EXPECT_LE(b.length(), kLongestBlock);
  const std::vector<int32_t> soft = SoftBreaks();
  ASSERT_GE(soft.size(), 2u);

  ExpectText(raw);
  EXPECT_EQ(edit.CharCount(), static_cast<int32_t>(raw.size()));
  EXPECT_EQ(edit.GetTextLen(), static_cast<int32_t>(input.size()));
  ASSERT_EQ(edit.Lines().Count(), 3);
  EXPECT_EQ(edit.Lines()[1], paragraph);
  EXPECT_EQ(edit.Lines()[2], u"tail");
  EXPECT_EQ(edit.Lines().Text(), input + u"\r\n");

  for (const int32_t s : soft) {
    SCOPED_TRACE(s);
    // Characters keep their positions on both sides of a soft break.
    const std::u16string around = raw.substr(static_cast<size_t>(s - 7), 15);
    EXPECT_EQ(edit.GetTextRange(s - 7, s + 8), around);
    EXPECT_EQ(edit.FindText(around, 0, -1, stMatchCase | stWholeWord), s - 7);
    EXPECT_EQ(edit.FindText(raw.substr(static_cast<size_t>(s + 1), 7), s - 3, -1, stMatchCase), s + 1);
    edit.SetSelStart(s - 3);
    edit.SetSelLength(8);
    EXPECT_EQ(edit.SelText(), raw.substr(static_cast<size_t>(s - 3), 8));
  }

  // The clipboard gets the space too.
  edit.SetSelStart(soft[0] - 7);
  edit.SetSelLength(15);
  QApplication::clipboard()->clear();
  Window().copy();
  EXPECT_EQ(FromQtString(QApplication::clipboard()->text()), raw.substr(static_cast<size_t>(soft[0] - 7), 15));
}

// An edit of the selection at the first soft break: where it starts
// (relative to the break), what it removes and what it types.
struct TSoftBreakEdit {
  const char* Name;
  int32_t Offset;
  int32_t Length;
  std::u16string Typed;
};

void PrintTo(const TSoftBreakEdit& e, std::ostream* out) { *out << e.Name; }

class LongParagraphEdits : public RichEditLongParagraph, public testing::WithParamInterface<TSoftBreakEdit> {};

TEST_P(LongParagraphEdits, ReadBackAsTheTextEdited) {
  const TSoftBreakEdit& e = GetParam();
  const int32_t s = SoftBreaks().front();
  edit.SetSelStart(s + e.Offset);
  edit.SetSelLength(e.Length);
  edit.SetSelText(e.Typed);
  std::u16string expected = raw;
  expected.replace(static_cast<size_t>(s + e.Offset), static_cast<size_t>(e.Length), OneUnitBreaks(e.Typed));
  ExpectText(expected);
  // A later change of formats over the place leaves the text as it is.
  edit.SetCharFormatOfRange(s - 20, 40, Format(CFM_LINK, 0, 0, CFE_LINK));
  ExpectText(expected);
}

INSTANTIATE_TEST_SUITE_P(AtASoftBreak, LongParagraphEdits,
                         testing::Values(TSoftBreakEdit{"TypedAfter", 1, 0, u"X"},
                                         TSoftBreakEdit{"TypedBefore", 0, 0, u"X"},
                                         TSoftBreakEdit{"SpaceDeleted", 0, 1, u""},
                                         TSoftBreakEdit{"DeletedAcross", -3, 7, u""},
                                         TSoftBreakEdit{"ReplacedBySameLength", -1, 3, u"abc"},
                                         TSoftBreakEdit{"SpaceReplacedByABreak", 0, 1, u"\r\n"},
                                         TSoftBreakEdit{"ReplacedAcrossWithABreak", -2, 5, u"a\r\nb"},
                                         TSoftBreakEdit{"BreakTypedAfter", 1, 0, u"\r\n"},
                                         TSoftBreakEdit{"BreakTypedBefore", 0, 0, u"\r\n"}),
                         [](const testing::TestParamInfo<TSoftBreakEdit>& param) { return param.param.Name; });

TEST_F(RichEditLongParagraph, KeysTypedInTheWindowAtASoftBreakEditTheText) {
  const int32_t s = SoftBreaks().front();
  auto press = [&](int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&Window(), &down);
  };
  edit.SetSelStart(s + 1);
  press(Qt::Key_Backspace);  // the space before the caret
  std::u16string expected = raw;
  expected.erase(static_cast<size_t>(s), 1);
  ExpectText(expected);
  press(Qt::Key_Space, QStringLiteral(" "));
  ExpectText(raw);
  press(Qt::Key_Return, QStringLiteral("\r"));
  expected = raw;
  expected.insert(static_cast<size_t>(s + 1), u"\r");
  ExpectText(expected);
}

TEST_F(RichEditLongParagraph, LinesPutInsertedAndDeletedAreTheParagraphs) {
  edit.Lines().Insert(1, u"new");
  ExpectText(u"head\rnew\r" + paragraph + u"\rtail");
  edit.Lines().Delete(0);
  ExpectText(u"new\r" + paragraph + u"\rtail");
  edit.Lines().Insert(3, u"end");
  ExpectText(u"new\r" + paragraph + u"\rtail\rend");
  edit.Lines().Put(1, u"short");
  ExpectText(u"new\rshort\rtail\rend");
  EXPECT_THROW(edit.Lines().Put(4, u"x"), Rtl::EStringListError);
}

TEST_F(RichEditLongParagraph, ParagraphsAddedAsLinesOrTypedOverTheSelectionAreHeldTheSameWay) {
  edit.Lines().Add(paragraph);
  edit.SetSelStart(2);
  edit.SetSelLength(1);
  edit.SetSelText(u"-" + paragraph + u"\r\n" + paragraph + u"-");
  std::u16string expected = raw + u"\r" + paragraph;
  expected.replace(2, 1, u"-" + paragraph + u"\r" + paragraph + u"-");
  ExpectText(expected);
  for (QTextBlock b = Window().document()->begin(); b.isValid(); b = b.next()) EXPECT_LE(b.length(), kLongestBlock);
  EXPECT_EQ(edit.Lines()[1], paragraph + u"-d");
}

TEST_F(RichEditLongParagraph, FormatsAcrossASoftBreakReadBackAndShow) {
  const int32_t s = SoftBreaks().front();
  // Greying as a batch, a highlight over the same place through the
  // document's own formats.
  const CHARFORMAT2W formats[] = {Format(CFM_COLOR, 0x808080, 0), Format(CFM_BACKCOLOR, 0, kGreen)};
  const TFormatRun runs[] = {{s - 10, 20, 0}, {s - 3, 6, 1}};
  edit.ApplyFormatRuns(formats, runs);
  edit.SetCharFormatOfRange(s - 5, 10, Format(CFM_LINK, 0, 0, CFE_LINK));
  for (const int32_t p : {s - 3, s + 2}) {
    const CHARFORMAT2W f = edit.GetCharFormatAt(p);
    EXPECT_EQ(f.crTextColor, 0x808080u);
    EXPECT_EQ(f.crBackColor, kGreen);
    EXPECT_TRUE(f.dwEffects & CFE_LINK);
  }
  ExpectText(raw);
}

TEST_F(RichEditLongParagraph, PrintedPagesChainOverTheWholeText) {
  QImage image(600, 800, QImage::Format_RGB32);
  TImageCanvas canvas(image);
  FORMATRANGE range;
  range.hdc = canvas.Handle();
  range.hdcTarget = range.hdc;
  int32_t from = 0, pages = 0;
  while (from < edit.CharCount()) {
    range.rc = Rect(0, 0, 1440 * 5, 1440 * 7);
    range.chrg = {from, -1};
    const int32_t next = edit.FormatRange(pages == 0, &range);
    ASSERT_GT(next, from);
    from = next;
    ++pages;
  }
  edit.FormatRange(false, nullptr);
  EXPECT_EQ(from, edit.CharCount());
  EXPECT_GT(pages, 3);
}

TEST(RichEditLongWord, AParagraphWithoutSpacesStaysOneBlock) {
  TRichEdit edit(nullptr);
  const std::u16string word(100000, u'x');
  edit.SetText(u"a\r\n" + word);
  edit.HandleNeeded();
  EXPECT_EQ(static_cast<QTextEdit*>(WidgetOf(edit))->document()->blockCount(), 2);
  EXPECT_EQ(edit.Lines()[1], word);
  EXPECT_EQ(edit.GetTextLen(), 100003);
}

}  // namespace
