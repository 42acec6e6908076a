/*
 * Gives the hits of the last search new colours and converts between a scroll position and a line
 * number. FirstVisibleLine and ShowLineAtTop are a pair: the number read before the text is shown
 * again can be handed back afterwards. Both reach the Qt edit through EditOf; while the control
 * has no handle, the first gives 0 and the second does nothing.
 */
#include "DemoViewer.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <vector>

#include "Rtf_utils.h"
#include "controls/QtHost.h"
#include "rtl/Published.h"

namespace QxDemo {

TDemoViewer::TDemoViewer(Rtl::TComponent* AOwner) : TSourceTextRichEdit(AOwner) {}

void TDemoViewer::RecolourHits() {
  const Useful_classes::TDoubleLongIntList& found = HighlightPositions();
  std::vector<Useful_classes::double_longint_rec> hits;
  hits.reserve(static_cast<size_t>(found.Count()));
  for (int32_t i = 0; i < found.Count(); ++i)
    if (const auto hit = found.GetADouble(i); hit.first >= 0) hits.push_back(hit);
  Rtf_utils::RichEdit_ColourSections(*this, CorTextoKW(), CorTextoFundoKW(), EstiloTextoKW(), hits);
}

namespace {

QTextEdit* EditOf(Controls::TWinControl& control) {
  if (!control.HandleAllocated()) return nullptr;
  QWidget* widget = QtHost::WidgetOf(control);
  auto* edit = qobject_cast<QTextEdit*>(widget);
  return edit ? edit : widget->findChild<QTextEdit*>();
}

}  // namespace

int32_t TDemoViewer::FirstVisibleLine() {
  QTextEdit* edit = EditOf(*this);
  if (!edit) return 0;
  // The first line shown whole: one cut at the top does not count.
  QTextCursor at = edit->cursorForPosition(QPoint(0, 0));
  at.movePosition(QTextCursor::StartOfLine);
  // StartOfLine goes to the start of the wrapped row, but a row cut at the top moves on to the
  // next paragraph, not to the next row.
  if (edit->cursorRect(at).top() < 0) at.movePosition(QTextCursor::NextBlock);
  const int32_t top = at.position();
  if (top <= 0) return 0;
  const Rtl::String before = GetTextRange(0, top);
  // Counted from zero: two carriage returns before the position give 2, the third line.
  return static_cast<int32_t>(std::count(before.begin(), before.end(), u'\r'));
}

void TDemoViewer::ShowLineAtTop(int32_t line) {
  QTextEdit* edit = EditOf(*this);
  if (!edit) return;
  const QTextBlock block = edit->document()->findBlockByNumber(std::max(0, line));
  if (!block.isValid()) return;
  QTextCursor at(block);
  QScrollBar* bar = edit->verticalScrollBar();
  // The rectangle is relative to the viewport, hence the sum: with the bar at 300 and the block
  // 120 below the top, it goes to 420.
  bar->setValue(bar->value() + edit->cursorRect(at).top());
}

void RegisterDemoViewer() {
  Rtl::RegisterComponentClass<TDemoViewer>({.Name = u"TDemoViewer", .Parent = u"TSourceTextRichEdit"},
                                           [](Rtl::TPropertyBuilder<TDemoViewer>&) {});
}

}  // namespace QxDemo
