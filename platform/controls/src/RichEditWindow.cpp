// The window of TRichEdit (an editor showing the control's document) and
// scrolling.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>

#include "RichEditImpl.h"

namespace Controls {

QTextEdit* TRichEditImpl::CreateEditor(QWidget* parent) {
  auto* edit = new QTextEdit(parent);
  edit->setUndoRedoEnabled(false);
  Edit = edit;
  ApplyLook();
  return edit;
}

void TRichEditImpl::AttachDocument() {
  // The document joins the editor once the editor has its size and look:
  // every change of the width before would lay it out again, and Qt lays a
  // paragraph out whole, however little of it shows.
  // A hidden editor gets its resize events (the editor's, then those of
  // the viewport it places) only when shown or rendered.
  for (QWidget* w : {static_cast<QWidget*>(Edit), Edit->viewport()}) {
    if (!w->testAttribute(Qt::WA_PendingResizeEvent)) continue;
    QResizeEvent resize(w->size(), QSize());
    QCoreApplication::sendEvent(w, &resize);
    w->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  Overlay->LayOutForWindow();
  // No page size: the document's layout lays nothing out until the editor
  // gives it its width, also while it takes the editor's wrap mode.
  Doc->setPageSize(QSizeF(0, 0));
  QTextOption option = Doc->defaultTextOption();
  option.setWrapMode(Edit->lineWrapMode() == QTextEdit::NoWrap ? QTextOption::NoWrap : Edit->wordWrapMode());
  Doc->setDefaultTextOption(option);
  Edit->setDocument(Doc);
  Edit->setTextCursor(FSelection);
}

void TRichEditImpl::WindowCreated() {
  if (!Edit) return;
  AttachDocument();
  Edit->viewport()->setMouseTracking(true);
  Edit->viewport()->installEventFilter(this);
  if (FRedrawOff) {
    Edit->setUpdatesEnabled(false);
    Edit->viewport()->setUpdatesEnabled(false);
  }
}

void TRichEditImpl::WindowDestroying() {
  if (!Edit) return;
  FSelection = Edit->textCursor();
  Edit->viewport()->removeEventFilter(this);
}

void TRichEditImpl::ApplyLook() {
  const TFont& font = Owner.Font();
  const QFont f = ToQFont(font);
  if (Doc->defaultFont() != f) {
    const TFormatOverlay::TFormatsOnly formatsOnly(*Overlay);
    Doc->setDefaultFont(f);
  }
  if (!Edit) return;
  Edit->setReadOnly(Owner.ReadOnly());
  const TScrollStyle bars = Owner.ScrollBars();
  Edit->setVerticalScrollBarPolicy(bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAsNeeded);
  Edit->setHorizontalScrollBarPolicy(bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                            : Qt::ScrollBarAlwaysOff);
  Edit->setLineWrapMode(bars == ssHorizontal || bars == ssBoth ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
  const int b = Owner.BorderWidth();
  Edit->setContentsMargins(b, b, b, b);
  QPalette p = Edit->palette();
  p.setColor(QPalette::Base, ToQColor(Owner.BackgroundColor()));
  p.setColor(QPalette::Text, ToQColor(font.Color()));
  Edit->setPalette(p);
}

QWidget* TRichEdit::CreateWindowHandle(QWidget* ParentWidget) { return FImpl->CreateEditor(ParentWidget); }

QWidget* TRichEdit::InputWidget() { return FImpl->Edit ? FImpl->Edit->viewport() : TWinControl::InputWidget(); }

void TRichEdit::CreateWnd() {
  TWinControl::CreateWnd();
  FImpl->WindowCreated();
}

void TRichEdit::DestroyWnd() {
  FImpl->WindowDestroying();
  TWinControl::DestroyWnd();
}

void TRichEdit::ScrollCaret() {
  if (FImpl->Edit) FImpl->Edit->ensureCursorVisible();
}

void TRichEdit::ScrollPositionIntoView(int32_t position) {
  QTextEdit* edit = FImpl->Edit;
  if (!edit) return;
  FImpl->FlushFormats();
  QTextCursor c(FImpl->Doc);
  c.setPosition(FImpl->Clamp(position));
  const QRect r = edit->cursorRect(c);
  const QRect view = edit->viewport()->rect();
  QScrollBar* v = edit->verticalScrollBar();
  if (r.top() < view.top())
    v->setValue(v->value() + r.top() - view.top());
  else if (r.bottom() > view.bottom())
    v->setValue(v->value() + r.bottom() - view.bottom());
  QScrollBar* h = edit->horizontalScrollBar();
  if (r.left() < view.left())
    h->setValue(h->value() + r.left() - view.left());
  else if (r.right() > view.right())
    h->setValue(h->value() + r.right() - view.right());
}

int32_t TRichEdit::VerticalScrollPos() const {
  return FImpl->Edit ? FImpl->Edit->verticalScrollBar()->value() : 0;
}

TPoint TRichEdit::PosFromChar(int32_t position) {
  HandleNeeded();
  FImpl->FlushFormats();
  QTextCursor c(FImpl->Doc);
  c.setPosition(FImpl->Clamp(position));
  const QRect r = FImpl->Edit->cursorRect(c);
  return {r.left(), r.top()};
}

int32_t TRichEdit::CharFromPos(const TPoint& point) {
  HandleNeeded();
  QTextEdit* edit = FImpl->Edit;
  const QPointF inDocument(point.X + edit->horizontalScrollBar()->value(), point.Y + edit->verticalScrollBar()->value());
  const int hit = FImpl->Doc->documentLayout()->hitTest(inDocument, Qt::ExactHit);
  return hit < 0 || hit >= CharCount() ? -1 : hit;
}

}  // namespace Controls
