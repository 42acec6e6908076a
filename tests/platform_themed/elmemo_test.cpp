// TElMemo: lines and text, the painter's stretches, and editing on the window.
#include <gtest/gtest.h>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <memory>
#include <vector>
#include "InputEvents.h"
#include "controls/QtImage.h"
#include "themed/ElMemo.h"
#include "controls/QtBridge.h"

using namespace Themed;
using Controls::TCanvas;
using Controls::TRect;
using Controls::TSize;

namespace {

struct TCall {
  int32_t X;
  int32_t Y;
  Rtl::String Text;
};

// Notes each stretch of text before handing it to the base class, which still draws it. The list
// belongs to the memo and is held by reference, so it must exist for as long as the painter draws.
class RecordingPainter : public TElWinTextPainter {
public:
  RecordingPainter(TElMemo* edit, std::vector<TCall>& calls) : TElWinTextPainter(edit), FCalls(calls) {}
  void DrawTabbedText(TCanvas& ACanvas, int32_t X, int32_t Y, const TRect& ARect, const Rtl::String& AText,
                      TSize& Size) override {
    FCalls.push_back({X, Y, AText});
    TElWinTextPainter::DrawTabbedText(ACanvas, X, Y, ARect, AText, Size);
  }

private:
  std::vector<TCall>& FCalls;
};

// Supplies the recording painter through the factory method and counts how often one is made. The
// count must stay at 1 over several paints, since the memo keeps its painter.
class RecordingMemo : public TElMemo {
public:
  using TElMemo::TElMemo;
  std::vector<TCall> calls;
  int painters = 0;

protected:
  std::unique_ptr<TElWinTextPainter> CreateTextPainter() override {
    ++painters;
    return std::make_unique<RecordingPainter>(this, calls);
  }
};

std::vector<Rtl::String> Texts(const std::vector<TCall>& calls) {
  std::vector<Rtl::String> out;
  for (const TCall& c : calls) out.push_back(c.Text);
  return out;
}

TEST(ElMemo, LinesAndTextShareOneDocument) {
  TElMemo memo(nullptr);
  EXPECT_EQ(memo.Lines().Count(), 0);
  memo.SetText(u"one\r\ntwo\nthree");
  EXPECT_EQ(memo.Lines().Count(), 3);
  EXPECT_EQ(memo.Lines()[1], u"two");
  memo.Lines().Put(1, u"2");
  memo.Lines().Insert(0, u"zero");
  memo.Lines().Add(u"four");
  memo.Lines().Delete(2);
  // The edits go from one, two, three to one, 2, three, then zero, one, 2, three, four, and
  // Delete(2) takes out "2". The memo's Text has no break after the last line, while
  // Lines().Text() does.
  EXPECT_EQ(memo.Text(), u"zero\r\none\r\nthree\r\nfour");
  EXPECT_EQ(memo.Lines().Text(), u"zero\r\none\r\nthree\r\nfour\r\n");
  memo.Lines().SetText(u"a\r\nb\r\n");
  EXPECT_EQ(memo.Lines().Count(), 2);
  memo.Lines().Clear();
  EXPECT_EQ(memo.Text(), u"");
}

TEST(ElMemo, TextReadsBackEveryCharacterOfTheLines) {
  TElMemo memo(nullptr);
  // Qt's own plain text conversion turns a no-break space into a space and U+2028 into a line
  // feed, so the memo must read its text another way. U+2028 does not split a line either, hence
  // two lines.
  const Rtl::String text = u"no\u00A0break\r\nline\u2028separator";
  memo.SetText(text);
  EXPECT_EQ(memo.Text(), text);
  EXPECT_EQ(memo.Lines().Count(), 2);
  EXPECT_EQ(memo.Lines()[0], u"no\u00A0break");
}

TEST(ElMemo, EachStretchOfAVisualLineGoesThroughDrawTabbedText) {
  RecordingMemo memo(nullptr);
  memo.SetBounds(0, 0, 300, 120);
  memo.SetText(u"ab\tcd\r\n\r\nxyz");
  Controls::PaintControlToImage(memo);
  // Tabs separate stretches; an empty line has none.
  EXPECT_EQ(Texts(memo.calls), (std::vector<Rtl::String>{u"ab", u"cd", u"xyz"}));
  EXPECT_EQ(memo.calls[0].Y, memo.calls[1].Y);
  EXPECT_GT(memo.calls[1].X, memo.calls[0].X);
  EXPECT_GT(memo.calls[2].Y, memo.calls[0].Y);
  EXPECT_EQ(memo.painters, 1);

  // Selected text is drawn by the memo itself in the selection colours.
  memo.calls.clear();
  // A line break counts as one position here: five characters and a break, then a break for the
  // empty line, put "x" at 7. The selection is therefore "y", which is missing from the recorded
  // calls.
  memo.SetSelStart(8);  // after "x"
  memo.SetSelLength(1);
  Controls::PaintControlToImage(memo);
  EXPECT_EQ(Texts(memo.calls), (std::vector<Rtl::String>{u"ab", u"cd", u"x", u"z"}));
  EXPECT_EQ(memo.painters, 1);
}

TEST(ElMemo, AScrolledMemoDrawsTheLinesInView) {
  RecordingMemo memo(nullptr);
  memo.SetBounds(0, 0, 200, 100);
  Rtl::String text;
  for (int i = 0; i < 40; ++i) text += u"line " + Rtl::IntToStr(i) + u"\r\n";
  memo.SetText(text);
  auto* edit = qobject_cast<QPlainTextEdit*>(WidgetOf(memo));
  ASSERT_NE(edit, nullptr);
  edit->verticalScrollBar()->setValue(10);  // in lines
  Controls::PaintControlToImage(memo);
  ASSERT_FALSE(memo.calls.empty());
  EXPECT_EQ(memo.calls.front().Text, u"line 10");
  // A memo 100 pixels high shows fewer than ten lines, so lines outside the view must be left out
  // of the drawing.
  EXPECT_LT(memo.calls.size(), 10u);
}

TEST(ElMemo, KeepsTextAndSelectionAcrossANewWindow) {
  TElMemo memo(nullptr);
  memo.SetText(u"hello world");
  // The selection is set before there is a window and must be carried into the first one, then
  // into the one RecreateWnd builds.
  memo.SetSelStart(6);
  memo.SetSelLength(5);
  memo.HandleNeeded();
  EXPECT_EQ(memo.SelStart(), 6);
  memo.RecreateWnd();
  EXPECT_EQ(memo.SelStart(), 6);
  EXPECT_EQ(memo.SelLength(), 5);
  EXPECT_EQ(memo.Text(), u"hello world");
}

TEST(ElMemo, TypingMovesTheCaretAndReturnsFollowWantReturns) {
  TElMemo memo(nullptr);
  memo.SetBounds(0, 0, 200, 80);
  auto* edit = qobject_cast<QPlainTextEdit*>(WidgetOf(memo));
  ASSERT_NE(edit, nullptr);
  int changes = 0;
  memo.OnChange = [&](Rtl::TObject*) { ++changes; };
  QxTest::Type(edit, "ab");
  QxTest::Key(edit, Qt::Key_Return, "\r");
  QxTest::Type(edit, "c");
  EXPECT_EQ(memo.Text(), u"ab\r\nc");
  EXPECT_EQ(memo.SelStart(), 4);
  // Two letters, the Return and "c" make four changes, and the caret is at 4 because the break is
  // one position.
  EXPECT_EQ(changes, 4);

  memo.SetWantReturns(false);
  QxTest::Key(edit, Qt::Key_Return, "\r");
  // Either setting alone must stop Return: first WantReturns is off, then Multiline is off with
  // WantReturns back on.
  memo.SetWantReturns(true);
  memo.SetMultiline(false);
  QxTest::Key(edit, Qt::Key_Return, "\r");
  EXPECT_EQ(memo.Text(), u"ab\r\nc");
  QxTest::Key(edit, Qt::Key_Home);
  // Home goes to the start of the second line: two letters and one break before it.
  EXPECT_EQ(memo.SelStart(), 3);
}

}  // namespace
