// The keyword memo on an offscreen window: construction, the painter's
// colours, cursor and message processing, and paints that arrive while a
// paint is under way.
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include "MyElMemo.h"
#include "YieldHookScope.h"
#include "controls/Forms.h"
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"
#include "controls/QtImage.h"
#include "rtl/Application.h"
#include "rtl/FormFiles.h"
#include "rtl/Published.h"

using MyElMemo::TMyElMemo;
using MyElMemo::TMyElTextPainter;
using Rtl::String;

namespace {

// Resolves a system colour such as clHighlight to its actual RGB parts, so the result can be
// compared for equality with a pixel read back from an image.
QColor Q(Rtl::TColor c) {
  const Rtl::TColor rgb = Controls::ColorToRGB(c);
  return QColor(Rtl::GetRValue(rgb), Rtl::GetGValue(rgb), Rtl::GetBValue(rgb));
}

// The columns of a row band in which a colour occurs.
std::pair<int, int> ColumnsOf(const QImage& image, const QColor& colour) {
  // Both stay -1 when the colour occurs nowhere, which callers use as the test for "not painted".
  // Columns are scanned from left to right and one matching pixel settles a column, so a band in
  // columns 30 to 49 gives {30, 49}. Gaps between the two ends go unnoticed.
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixelColor(x, y) == colour) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST(Memo, ANewMemoIsMultiLineWithReturnsAndAnEmptyKeywordList) {
  TMyElMemo memo(nullptr);
  EXPECT_EQ(memo.Width(), 185);
  EXPECT_EQ(memo.Height(), 89);
  EXPECT_TRUE(memo.Multiline());
  EXPECT_TRUE(memo.WantReturns());
  ASSERT_NE(memo.TheKeyWords, nullptr);
  EXPECT_EQ(memo.TheKeyWords->Count(), 0);
  // The cast pins down the painter's own class, since TextPainter() is used elsewhere through its
  // base interface.
  auto* painter = dynamic_cast<TMyElTextPainter*>(&memo.TextPainter());
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(painter->Edit(), &memo);
  EXPECT_EQ(&memo.TextPainter(), painter);  // kept, not asked for again
}

// A keyword looks like selected text, with the focus and without it.
TEST(Memo, AKeywordIsPaintedInTheHighlightColoursWithTheFocusAndWithout) {
  Controls::TForm form(nullptr);
  form.SetBounds(0, 0, 300, 100);
  TMyElMemo memo(nullptr);
  memo.SetBounds(0, 0, 240, 60);
  memo.SetParent(&form);
  memo.SetText(u"the cat sat");
  form.HandleNeeded();
  WidgetOf(form)->show();
  // The picture without keywords is the baseline: no pixel has the highlight colour yet, so
  // whatever is found later comes from the keyword.
  const QImage plain = Controls::PaintControlToImage(memo);
  EXPECT_EQ(ColumnsOf(plain, Q(Rtl::clHighlight)).first, -1);
  memo.TheKeyWords->Add(u"CAT");

  const QColor ground = Q(Rtl::clHighlight), letters = Q(Rtl::clHighlightText);
  // The unfocused round has to come first, because nothing in the loop takes the focus away again.
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "without the focus");
    if (focused) {
      WidgetOf(form)->activateWindow();
      memo.SetFocus();
      // Focus arrives through window events, so they are pumped for at most 100 rounds. The
      // assertion after the loop stops the test if the focus never came.
      for (int i = 0; i < 100 && !memo.Focused(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
      ASSERT_TRUE(memo.Focused());
    } else {
      ASSERT_FALSE(memo.Focused());
    }
    const QImage marked = Controls::PaintControlToImage(memo);
    const auto [first, last] = ColumnsOf(marked, ground);
    ASSERT_GE(first, 0);
    // The ground of "cat" alone, after "the" and a space.
    Controls::TScreenCanvas measure;
    // Text widths depend on the font, so the measuring canvas takes over the memo's before any
    // width is asked for.
    measure.Font().Assign(memo.Font());
    const int catWidth = measure.TextWidth(u"cat");
    const int before = measure.TextWidth(u"the") + measure.TextWidth(u" ");
    // Both ends are inclusive, hence the + 1. A width equal to "cat" alone also shows that neither
    // neighbouring space is highlighted.
    EXPECT_NEAR(last - first + 1, catWidth, 1);
    EXPECT_GE(first, before);
    EXPECT_LE(first, before + 8);  // frame and document margin
    // Letters in the text colour (within what smoothing leaves of it).
    auto near = [&](const QColor& p) {
      return std::abs(p.red() - letters.red()) < 60 && std::abs(p.green() - letters.green()) < 60 &&
             std::abs(p.blue() - letters.blue()) < 60;
    };
    // One pixel close to the text colour is enough, and both loops stop at the first one found.
    bool drawn = false;
    for (int x = first; x <= last && !drawn; ++x)
      for (int y = 0; y < marked.height() && !drawn; ++y) drawn = near(marked.pixelColor(x, y));
    EXPECT_TRUE(drawn);
  }
  memo.SetParent(nullptr);
}

TEST(Memo, ThePainterMeasuresTheWholeStretchAndYieldsBeforeEachRunOfSpaces) {
  TMyElMemo memo(nullptr);
  memo.TheKeyWords->Add(u"B");
  QImage image(200, 30, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  Controls::TImageCanvas canvas(image);
  int yields = 0;
  // The hook runs in the middle of DrawTabbedText, the one moment at which the painter's temporary
  // hourglass cursor can be seen.
  const QxTest::YieldHookScope hook([&] {
    ++yields;
    EXPECT_EQ(Controls::Screen()->Cursor(), Controls::crHourGlass);
  });
  // A cursor other than the default, so the check after drawing shows that the painter sets
  // crDefault and does not put back what it found.
  Controls::Screen()->SetCursor(Controls::crCross);
  Controls::TSize size;
  memo.TextPainter().DrawTabbedText(canvas, 3, 2, Controls::Rect(0, 0, 200, 30), u"a  b c", size);
  EXPECT_EQ(size, canvas.TextExtent(u"a  b c"));
  // "a  b c" has two runs of spaces, one of two spaces and one of a single space. Yielding at each
  // space would give 3.
  EXPECT_EQ(yields, 2);
  EXPECT_EQ(Controls::Screen()->Cursor(), Controls::crDefault);
  // The memo has no window, so no focus: still the highlight's ground.
  EXPECT_EQ(image.pixelColor(3 + canvas.TextWidth(u"a  ") + 1, 3), Q(Rtl::clHighlight));

  // An empty stretch draws nothing and still gives the measure.
  memo.TextPainter().DrawTabbedText(canvas, 0, 0, Controls::Rect(0, 0, 200, 30), u"", size);
  EXPECT_EQ(size, canvas.TextExtent(u""));
  EXPECT_EQ(Controls::Screen()->Cursor(), Controls::crDefault);
}

// Counts the stretches drawn and how deeply paints nest.
class DepthPainter : public TMyElTextPainter {
public:
  using TMyElTextPainter::TMyElTextPainter;
  // The counters go up before the inherited call and depth comes down after it. The inherited
  // drawing yields to message processing, so a paint started from there would enter again with
  // depth at 1 and raise deepest to 2.
  void DrawTabbedText(Controls::TCanvas& ACanvas, int32_t X, int32_t Y, const Controls::TRect& ARect,
                      const String& AText, Controls::TSize& Size) override {
    ++depth;
    ++calls;
    deepest = std::max(deepest, depth);
    TMyElTextPainter::DrawTabbedText(ACanvas, X, Y, ARect, AText, Size);
    --depth;
  }
  int depth = 0;
  int deepest = 0;
  int calls = 0;
};

class DepthMemo : public TMyElMemo {
public:
  using TMyElMemo::TMyElMemo;
  // The cast relies on the painter coming from CreateTextPainter below. A base constructor could
  // not reach that override, so the painter has to be made after construction, on demand.
  DepthPainter& Painter() { return static_cast<DepthPainter&>(TextPainter()); }

protected:
  std::unique_ptr<Themed::TElWinTextPainter> CreateTextPainter() override {
    return std::make_unique<DepthPainter>(this);
  }
};

TEST(Memo, MessagesProcessedDuringAPaintStartNoPaintOfTheSameWindow) {
  Controls::TForm form(nullptr);
  form.SetBounds(0, 0, 300, 120);
  auto* memo = new DepthMemo(&form);
  memo->SetParent(&form);
  memo->SetBounds(0, 0, 280, 100);
  memo->SetText(u"one two three\r\nfour five");
  form.Show();
  WidgetOf(form)->show();
  QApplication::processEvents();

  // A handler that asks for a repaint and lets Qt paint at once.
  bool inside = false;
  // Each yield tries to provoke a nested paint: it marks the memo as dirty, asks for an immediate
  // repaint and then delivers the pending events.
  const QxTest::YieldHookScope hook([&] {
    inside = Themed::MemoPaintUnderWay();
    memo->Invalidate();
    memo->Repaint();
    QApplication::processEvents();
  });
  DepthPainter& painter = memo->Painter();
  // Showing the form may already have painted the memo, so the count restarts just before the
  // paint under test.
  painter.calls = 0;
  memo->Repaint();
  EXPECT_TRUE(inside);
  EXPECT_EQ(painter.deepest, 1);
  // Kept as the mark to beat: a higher count after the next round of events proves that a
  // held-back paint did run.
  const int firstPaint = painter.calls;
  EXPECT_GT(firstPaint, 0);
  EXPECT_FALSE(Themed::MemoPaintUnderWay());

  // The paints held back follow once the paint has ended.
  Rtl::Application()->SetProcessMessagesHook(nullptr);
  // The hook is gone by now. With it in place, the late paint would ask for yet another repaint at
  // each of its own yields.
  QApplication::processEvents();
  EXPECT_GT(painter.calls, firstPaint);
  EXPECT_EQ(painter.deepest, 1);
}

TEST(Memo, ATextChangedByAHandlerDuringAPaintShowsAtTheNextPaint) {
  DepthMemo memo(nullptr);
  memo.SetBounds(0, 0, 280, 100);
  memo.SetText(u"one two three\r\nfour five six\r\nseven eight");
  bool changed = false;
  const QxTest::YieldHookScope hook([&] {
    // The first line has spaces, so the first yield comes while the old text is being drawn. The
    // flag limits the change to that one yield.
    if (changed) return;
    changed = true;
    memo.SetText(u"x");
  });
  DepthPainter& painter = memo.Painter();
  Controls::PaintControlToImage(memo);
  EXPECT_TRUE(changed);
  // One call for each of the three old lines, although the text was already "x" after the first
  // yield. The second paint below then makes a single call.
  EXPECT_EQ(painter.calls, 3);  // the lines as they were when the paint began
  painter.calls = 0;
  Controls::PaintControlToImage(memo);
  EXPECT_EQ(painter.calls, 1);
}

TEST(Memo, ItsLinesTravelThroughAFormFile) {
  Controls::TForm form(nullptr);
  form.SetName(u"Form1");
  auto* memo = new TMyElMemo(&form);
  memo->SetName(u"Memo1");
  memo->SetParent(&form);
  // A line break and an apostrophe, the quote character of form files, are the parts of a text
  // most easily lost on the way.
  memo->SetText(u"first line\r\nIt's the second");
  // A new memo has True here, so a False read back can only have come from the file.
  memo->SetWantReturns(false);
  const String text = Rtl::WriteComponentText(form);
  EXPECT_NE(text.find(u"object Memo1: TMyElMemo"), String::npos);
  EXPECT_NE(text.find(u"WantReturns = False"), String::npos);

  Controls::TForm copy(nullptr);
  Rtl::ReadComponentText(copy, text);
  // The copy starts out empty, so finding Memo1 there with the right class shows that the reader
  // created it from the class name in the text.
  auto* read = dynamic_cast<TMyElMemo*>(copy.FindComponent(u"Memo1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Text(), memo->Text());
  EXPECT_FALSE(read->WantReturns());
  EXPECT_EQ(read->Parent(), &copy);
}

}  // namespace
