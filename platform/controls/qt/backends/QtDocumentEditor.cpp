// The document editor on Qt: text, selection, lines, the window and scrolling.
#include "backends/QtDocumentEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <algorithm>

#include "backends/DocumentFormatOverlay.h"
#include "backends/DocumentPageLayout.h"
#include "backends/DocumentSoftBreaks.h"
#include "controls/DocumentText.h"
#include "controls/QtBridge.h"
#include "controls/QtHostBackend.h"

namespace Controls {

TQtDocumentEditor::TQtDocumentEditor(TDocumentEditorOptions options)
    : FOptions(options), FDoc(new QTextDocument(this)), FSelection(FDoc) {
  if (FOptions.PlainTextLayout) FDoc->setDocumentLayout(new QPlainTextDocumentLayout(FDoc));
  if (FOptions.FormatOverlay) FOverlay = std::make_unique<TFormatOverlay>(*FDoc);
  if (FOptions.SoftBreaks && FOverlay) FSoftBreaks = std::make_unique<TSoftBreaks>(*FDoc, FOverlay.get());
  FDoc->setUndoRedoEnabled(FOptions.Undo);
  connect(FDoc, &QTextDocument::contentsChanged, this, [this] {
    if (OnTextChanged) OnTextChanged();
  });
}

TQtDocumentEditor::~TQtDocumentEditor() {
  // These watch the document, which the QObject base frees later.
  FSoftBreaks.reset();
  FOverlay.reset();
  // A window still editing the document (its control freed by a handler run
  // from its own key handling) keeps it until that code has returned.
  if (TWidgetCallScope::Active()) {
    FDoc->setParent(nullptr);
    FDoc->deleteLater();
  }
}

QTextCursor TQtDocumentEditor::Cursor() const { return Editor() ? FEditor->TextCursor() : FSelection; }

void TQtDocumentEditor::SetCursor(const QTextCursor& cursor) {
  if (Editor()) FEditor->SetTextCursor(cursor);
  else FSelection = cursor;
}

QString TQtDocumentEditor::RawText() const {
  QString raw = FDoc->toRawText();
  if (FSoftBreaks) FSoftBreaks->Soften(raw, 0);
  return raw;
}

QString TQtDocumentEditor::Range(int32_t from, int32_t to) const {
  from = Clamp(from);
  to = to < 0 ? CharCount() : Clamp(to);
  if (from >= to) return {};
  if (from == 0 && to == CharCount()) return RawText();
  const QTextBlock block = FDoc->findBlock(from);
  if (to < block.position() + block.length()) {
    // Within one block: its text is shared, not copied.
    return block.text().mid(from - block.position(), to - from);
  }
  QTextCursor c(FDoc);
  c.setPosition(from);
  c.setPosition(to, QTextCursor::KeepAnchor);
  QString text = c.selectedText();
  if (FSoftBreaks) FSoftBreaks->Soften(text, from);
  return text;
}

Rtl::String TQtDocumentEditor::Text(std::u16string_view breakText) const { return WithBreaks(RawText(), breakText); }

Rtl::String TQtDocumentEditor::Range(int32_t from, int32_t to, std::u16string_view breakText) const {
  return WithBreaks(Range(from, to), breakText);
}

void TQtDocumentEditor::ReplaceContents(const std::function<void()>& change) {
  // Taken from the window while it changes, the text is laid out afresh
  // from the top when it comes back (and further while the application
  // idles) instead of all at once for the window's caret. The plain-text
  // editor takes no other document than a plain-text one, and lays out
  // lazily by itself.
  if (!Editor() || FOptions.PlainTextLayout) {
    change();
    SetCursor(QTextCursor(FDoc));
    return;
  }
  QTextDocument placeholder;
  FEditor->SetDocument(&placeholder);
  change();
  FEditor->SetDocument(FDoc);
  FDoc->setUndoRedoEnabled(FOptions.Undo);
}

void TQtDocumentEditor::SetText(Rtl::StringView text) {
  DropFormats();
  QString plain = DocumentText(text);
  std::vector<int32_t> softBreaks;
  if (FSoftBreaks) softBreaks = TSoftBreaks::Split(plain);
  ReplaceContents([&] { FDoc->setPlainText(plain); });
  if (FSoftBreaks) FSoftBreaks->Reset(std::move(softBreaks));
}

void TQtDocumentEditor::AssignFormattedText(TRichDocumentEditor& from) {
  if (&from == this) return;
  TQtDocumentEditor& source = Of(from);
  source.FlushFormats();
  DropFormats();
  const QTextDocumentFragment content(source.FDoc);
  ReplaceContents([&] {
    FDoc->setPlainText(QString());
    QTextCursor(FDoc).insertFragment(content);
    if (FOverlay && source.FOverlay) FOverlay->CopyRuns(*source.FOverlay);
  });
  if (FSoftBreaks) {
    if (source.FSoftBreaks) FSoftBreaks->CopyFrom(*source.FSoftBreaks);
    else FSoftBreaks->Reset({});
  }
}

std::pair<int32_t, int32_t> TQtDocumentEditor::Selection() const {
  const QTextCursor c = Cursor();
  return {c.selectionStart(), c.selectionEnd()};
}

int32_t TQtDocumentEditor::SelLength() const { return SelectionLength(Cursor()); }

void TQtDocumentEditor::SetSelStart(int32_t start) { SetCursor(WithSelectionStart(Cursor(), start, CharCount())); }

void TQtDocumentEditor::SetSelLength(int32_t length) { SetCursor(WithSelectionLength(Cursor(), length, CharCount())); }

Rtl::String TQtDocumentEditor::SelText(std::u16string_view breakText) const {
  const QTextCursor c = Cursor();
  QString text = c.selectedText();
  if (FSoftBreaks) FSoftBreaks->Soften(text, c.selectionStart());
  return WithBreaks(text, breakText);
}

bool TQtDocumentEditor::IsSoftBreak(int32_t position) const { return FSoftBreaks && FSoftBreaks->IsSoft(position); }

bool TQtDocumentEditor::SelectionHasSoftBreak() const {
  const QTextCursor c = Cursor();
  return FSoftBreaks && FSoftBreaks->AnyIn(c.selectionStart(), c.selectionEnd());
}

void TQtDocumentEditor::InsertText(QTextCursor& cursor, Rtl::StringView text) {
  QString plain = DocumentText(text);
  if (!FSoftBreaks) return cursor.insertText(plain);
  const int32_t at = cursor.selectionStart();
  std::vector<int32_t> softBreaks = TSoftBreaks::Split(plain);
  cursor.insertText(plain);
  FSoftBreaks->Insert(at, softBreaks);
}

void TQtDocumentEditor::ReplaceSelection(Rtl::StringView text) {
  FlushFormats();
  QTextCursor c = Cursor();
  InsertText(c, text);
  SetCursor(c);
}

// ---- lines ----

// With soft breaks the lines are the paragraphs of the text, several
// blocks each where a paragraph is long; without, they are the blocks.

int32_t TQtDocumentEditor::LineCount() const {
  return FSoftBreaks ? FSoftBreaks->ParagraphCount() : DocumentLineCount(*FDoc);
}

int32_t TQtDocumentEditor::BreakCount() const {
  return FSoftBreaks ? FSoftBreaks->HardBreakCount() : FDoc->blockCount() - 1;
}

std::pair<int32_t, int32_t> TQtDocumentEditor::ParagraphAround(int32_t position) const {
  if (FSoftBreaks && !FSoftBreaks->Empty()) return FSoftBreaks->ParagraphAround(position);
  const QTextBlock block = FDoc->findBlock(Clamp(position));
  return {block.position(), block.position() + block.length() - 1};
}

namespace {

// The line's [start, end) in a document with soft breaks.
std::pair<int32_t, int32_t> LineSpan(const TSoftBreaks& softBreaks, int32_t index) {
  if (index < 0 || index >= softBreaks.ParagraphCount()) LineIndexOutOfBounds(index);
  return softBreaks.Paragraph(index);
}

}  // namespace

Rtl::String TQtDocumentEditor::Line(int32_t index) const {
  if (!FSoftBreaks) return FromQtString(DocumentLine(*FDoc, index).text());
  const auto [start, end] = LineSpan(*FSoftBreaks, index);
  return FromQtString(Range(start, end));
}

void TQtDocumentEditor::PutLine(int32_t index, Rtl::StringView text) {
  FlushFormats();
  if (!FSoftBreaks) return ReplaceDocumentLine(*FDoc, index, DocumentText(text));
  const auto [start, end] = LineSpan(*FSoftBreaks, index);
  QTextCursor c(FDoc);
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  InsertText(c, text);
}

void TQtDocumentEditor::InsertLine(int32_t index, Rtl::StringView text) {
  FlushFormats();
  if (!FSoftBreaks) return InsertDocumentLine(*FDoc, index, DocumentText(text));
  const int32_t count = FSoftBreaks->ParagraphCount();
  if (index < 0 || index > count) LineIndexOutOfBounds(index);
  QTextCursor c(FDoc);
  if (count == 0) {
    InsertText(c, text);
  } else if (index == count) {
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    InsertText(c, text);
  } else {
    c.setPosition(FSoftBreaks->Paragraph(index).first);
    InsertText(c, text);
    c.insertBlock();
  }
}

void TQtDocumentEditor::DeleteLine(int32_t index) {
  FlushFormats();
  if (!FSoftBreaks) return DeleteDocumentLine(*FDoc, index);
  const auto [start, end] = LineSpan(*FSoftBreaks, index);
  QTextCursor c(FDoc);
  // With one break: its own, or the one before the last line.
  if (end < CharCount()) {
    c.setPosition(start);
    c.setPosition(end + 1, QTextCursor::KeepAnchor);
  } else if (start > 0) {
    c.setPosition(start - 1);
    c.setPosition(end, QTextCursor::KeepAnchor);
  } else {
    c.select(QTextCursor::Document);
  }
  c.removeSelectedText();
}

// ---- the window ----

QWidget* TQtDocumentEditor::AdoptWindow(std::unique_ptr<TEditorWidget> widget) {
  FEditor = std::move(widget);
  FEditor->OnCursorMoved(this, [this] {
    if (OnCursorMoved) OnCursorMoved();
  });
  return FEditor->Widget();
}

void TQtDocumentEditor::AttachDocument() {
  if (!FOptions.PlainTextLayout) {
    // The document joins the editor once the editor has its size and look:
    // every change of the width before would lay it out again, and Qt lays
    // a paragraph out whole, however little of it shows. A hidden editor
    // gets its resize events (the editor's, then those of the viewport it
    // places) only when shown or rendered.
    QAbstractScrollArea* edit = FEditor->Widget();
    for (QWidget* w : {static_cast<QWidget*>(edit), edit->viewport()}) {
      if (!w->testAttribute(Qt::WA_PendingResizeEvent)) continue;
      QResizeEvent resize(w->size(), QSize());
      QCoreApplication::sendEvent(w, &resize);
      w->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    if (FOverlay) FOverlay->LayOutForWindow();
    // No page size: the document's layout lays nothing out until the
    // editor gives it its width, also while it takes the editor's wrap mode.
    FDoc->setPageSize(QSizeF(0, 0));
    QTextOption option = FDoc->defaultTextOption();
    option.setWrapMode(FEditor->Wraps() ? FEditor->WordWrapMode() : QTextOption::NoWrap);
    FDoc->setDefaultTextOption(option);
  }
  FEditor->SetDocument(FDoc);
  FDoc->setUndoRedoEnabled(FOptions.Undo);
  FEditor->SetTextCursor(FSelection);
}

void TQtDocumentEditor::WindowCreated() {
  if (!Editor()) return;
  AttachDocument();
  QWidget* viewport = FEditor->Widget()->viewport();
  if (OnViewportMouse) {
    viewport->setMouseTracking(true);
    viewport->installEventFilter(this);
  }
  if (FRedrawOff) {
    FEditor->Widget()->setUpdatesEnabled(false);
    viewport->setUpdatesEnabled(false);
  }
}

void TQtDocumentEditor::WindowDestroying() {
  if (Editor()) {
    FSelection = FEditor->TextCursor();
    FEditor->Widget()->viewport()->removeEventFilter(this);
  }
  // Nothing reads the widget while it is being destroyed.
  FEditor.reset();
}

QWidget* TQtDocumentEditor::InputWidget() const { return Widget() ? Widget()->viewport() : nullptr; }

void TQtDocumentEditor::UpdateViewport() {
  if (Widget()) Widget()->viewport()->update();
}

void TQtDocumentEditor::RepaintViewport() {
  if (Widget()) Widget()->viewport()->repaint();
}

bool TQtDocumentEditor::eventFilter(QObject* watched, QEvent* event) {
  if (Widget() && watched == Widget()->viewport() && OnViewportMouse) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        // A link handler run from here may free the control, and this editor
        // with it: the window then stays until its event is over, and the
        // event goes no further.
        const TWidgetCallScope inWidget;
        const QPointer<QObject> self = this;
        const bool taken = ViewportMouse(*static_cast<QMouseEvent*>(event));
        if (!self || taken) return true;
        break;
      }
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

bool TQtDocumentEditor::ViewportMouse(const QMouseEvent& event) {
  const uint32_t msg = event.type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(event.type(), event.button());
  if (msg == 0) return false;
  return OnViewportMouse({.Msg = msg,
                          .Keys = MouseKeys(event.buttons(), event.modifiers()),
                          .At = FromQPoint(event.position().toPoint())});
}

void TQtDocumentEditor::SetRedraw(bool on) {
  FRedrawOff = !on;
  if (on) FlushFormats();
  if (QAbstractScrollArea* edit = Widget()) {
    edit->setUpdatesEnabled(on);
    edit->viewport()->setUpdatesEnabled(on);
    if (on) edit->viewport()->update();
  }
}

// ---- scrolling and positions ----

void TQtDocumentEditor::ScrollCaret() {
  if (Editor()) FEditor->EnsureCursorVisible();
}

void TQtDocumentEditor::ScrollPositionIntoView(int32_t position) {
  QAbstractScrollArea* edit = Widget();
  if (!edit) return;
  FlushFormats();
  QTextCursor c(FDoc);
  c.setPosition(Clamp(position));
  const QRect r = FEditor->CursorRect(c);
  const QRect view = edit->viewport()->rect();
  QScrollBar* v = edit->verticalScrollBar();
  if (r.top() < view.top()) v->setValue(v->value() + r.top() - view.top());
  else if (r.bottom() > view.bottom()) v->setValue(v->value() + r.bottom() - view.bottom());
  QScrollBar* h = edit->horizontalScrollBar();
  if (r.left() < view.left()) h->setValue(h->value() + r.left() - view.left());
  else if (r.right() > view.right()) h->setValue(h->value() + r.right() - view.right());
}

int32_t TQtDocumentEditor::VerticalScrollPos() const { return Widget() ? Widget()->verticalScrollBar()->value() : 0; }

TPoint TQtDocumentEditor::PosFromChar(int32_t position) const {
  QTextCursor c(FDoc);
  c.setPosition(Clamp(position));
  return FromQPoint(FEditor->CursorRect(c).topLeft());
}

int32_t TQtDocumentEditor::CharFromPos(TPoint point) const {
  const QAbstractScrollArea* edit = Widget();
  const QPointF inDocument(point.X + edit->horizontalScrollBar()->value(),
                           point.Y + edit->verticalScrollBar()->value());
  const int hit = FDoc->documentLayout()->hitTest(inDocument, Qt::ExactHit);
  return hit < 0 || hit >= CharCount() ? -1 : hit;
}

std::unique_ptr<TDocumentEditor> MakeDocumentEditor(TDocumentEditorOptions options) {
  return std::make_unique<TQtDocumentEditor>(options);
}

std::unique_ptr<TRichDocumentEditor> MakeRichDocumentEditor(TDocumentEditorOptions options) {
  return std::make_unique<TQtDocumentEditor>(options);
}

}  // namespace Controls
