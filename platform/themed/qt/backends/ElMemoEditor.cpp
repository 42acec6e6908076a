// The memo's window: a plain-text editor whose visible lines are drawn
// through the memo's text painter. The editor keeps the layout, caret,
// selection and scrolling; only the drawing of the text is replaced.
#include "backends/ElMemoEditor.h"
#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <vector>
#include "backends/DocumentEditorBackend.h"
#include "backends/EditorPaintGuard.h"
#include "backends/QtDocumentEditor.h"
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"
#include "controls/QtHostBackend.h"

namespace Themed {

using Controls::TCanvas;

namespace {

struct TStretch {
  int From;  // offsets in the block's text
  int To;
  bool Selected;
};

// Splits [from, to) of a line into stretches without tabs, cut where the
// selection [selStart, selEnd) begins and ends (block offsets).
std::vector<TStretch> Stretches(const QString& text, int from, int to, int selStart, int selEnd) {
  std::vector<TStretch> out;
  int start = from;
  auto selectedAt = [&](int i) { return i >= selStart && i < selEnd; };
  for (int i = from; i <= to; ++i) {
    const bool atEnd = i == to;
    const bool tab = !atEnd && text[i] == u'\t';
    const bool cut = !atEnd && i > start && selectedAt(i) != selectedAt(i - 1);
    if (atEnd || tab || cut) {
      if (i > start) out.push_back({start, i, selectedAt(start)});
      start = tab ? i + 1 : i;
    }
  }
  return out;
}

}  // namespace

TMemoEditor::TMemoEditor(TElMemo& owner, QWidget* parent) : QPlainTextEdit(parent), FOwner(owner) {}

void TMemoEditor::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (!FOwner.WantReturns() || !FOwner.Multiline())) {
    event->ignore();
    return;
  }
  // Typing runs the host's OnChange and OnSelectionChange, which may free the memo.
  const Controls::TWidgetCallScope inWidget;
  QPlainTextEdit::keyPressEvent(event);
}

void TMemoEditor::CollectLine(std::vector<TPiece>& pieces, const QTextBlock& block, const QTextLine& line,
                              QPointF offset, const QRect& area, int selStart, int selEnd) const {
  const QString text = block.text();
  const int top = static_cast<int>(offset.y() + line.y());
  const int bottom = top + static_cast<int>(line.height());
  const int right = area.right() + 1;
  const std::vector<TStretch> stretches =
      Stretches(text, line.textStart(), line.textStart() + line.textLength(), selStart, selEnd);
  auto xAt = [&](int i) { return static_cast<int>(offset.x() + line.cursorToX(i)); };
  auto piece = [&](const TStretch& s) { return Controls::FromQtString(text.mid(s.From, s.To - s.From)); };
  // Plain stretches first: each may spill to the right edge, and a selected
  // stretch drawn afterwards covers what spilt into it.
  for (const TStretch& s : stretches) {
    const int x = xAt(s.From);
    if (!s.Selected) pieces.push_back({x, top, Controls::Rect(x, top, right, bottom), piece(s), false});
  }
  for (const TStretch& s : stretches) {
    const int x = xAt(s.From);
    if (s.Selected) pieces.push_back({x, top, Controls::Rect(x, top, xAt(s.To), bottom), piece(s), true});
  }
}

void TMemoEditor::paintEvent(QPaintEvent* event) {
  const Controls::TEditorPaintGuard guard(this);
  const QRect area = event->rect();

  // The painter may let the application process its messages, and a
  // handler may then change the text: the layout is read completely before
  // anything is drawn, and the drawing works on that copy.
  std::vector<TPiece> pieces;
  const QTextCursor cursor = textCursor();
  const int selStart = cursor.selectionStart();
  const int selEnd = cursor.selectionEnd();
  const QPointF origin = contentOffset();
  for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
    const QRectF r = blockBoundingGeometry(block).translated(origin);
    if (r.top() > area.bottom()) break;
    if (!block.isVisible() || r.bottom() < area.top()) continue;
    const QTextLayout* layout = block.layout();
    const int base = block.position();
    for (int i = 0; i < layout->lineCount(); ++i)
      CollectLine(pieces, block, layout->lineAt(i), r.topLeft(), area, selStart - base, selEnd - base);
  }
  const bool caretShown = hasFocus() && !isReadOnly();
  const QRect caret = cursorRect();

  QPainter qp(viewport());
  qp.fillRect(area, Controls::ToQColor(FOwner.Color()));
  Controls::TScreenCanvas canvas(qp, Controls::FromQRect(area));
  canvas.Font().Assign(FOwner.Font());
  TElWinTextPainter& painter = FOwner.TextPainter();
  for (const TPiece& p : pieces) {
    if (p.Selected) {
      painter.SetBkColor(canvas, Rtl::clHighlight);
      painter.SetColor(canvas, Rtl::clHighlightText);
      painter.ExtTextOut(canvas, p.X, p.Y, Controls::ETO_CLIPPED | Controls::ETO_OPAQUE, &p.Clip, p.Text,
                         static_cast<int32_t>(p.Text.size()));
    } else {
      painter.SetBkColor(canvas, FOwner.Color());
      painter.SetColor(canvas, FOwner.Font().Color());
      Controls::TSize size;
      painter.DrawTabbedText(canvas, p.X, p.Y, p.Clip, p.Text, size);
    }
  }
  canvas.EndPaint();

  // The caret: a steady bar while the editor has the focus.
  if (caretShown)
    qp.fillRect(QRect(caret.left(), caret.top(), std::max(1, cursorWidth()), caret.height()),
                Controls::ToQColor(FOwner.Font().Color()));
}

// ---- TElMemo: the window ----

std::unique_ptr<Controls::TWinControlBackend> TElMemo::CreateBackend() {
  auto makeEditor = [this](QWidget* parent) {
    auto* edit = new TMemoEditor(*this, parent);
    std::unique_ptr<Controls::TEditorWidget> widget = Controls::EditorWidgetOf(edit);
    // The memo draws the selection itself.
    widget->OnSelectionChanged(edit, [this] { FEditor->UpdateViewport(); });
    return widget;
  };
  return std::make_unique<Controls::TDocumentEditorBackend>(*this, Controls::TQtDocumentEditor::Of(*FEditor),
                                                            makeEditor, [this] { ApplyLook(); });
}

bool MemoPaintUnderWay() { return Controls::TEditorPaintGuard::UnderWay(); }

}  // namespace Themed
