// The window of TRichEdit (an editor showing the control's document) and
// scrolling.
#include <QTextEdit>

#include "backends/DocumentEditor.h"
#include "controls/QtBridge.h"

namespace Controls {

void TRichEdit::ApplyLook() {
  const TFont& font = Font();
  FEditor->SetDefaultFont(ToQFont(font));
  TEditorWidget* editor = FEditor->Editor();
  if (!editor) return;
  QAbstractScrollArea* edit = editor->Widget();
  editor->SetReadOnly(ReadOnly());
  const TScrollStyle bars = ScrollBars();
  edit->setVerticalScrollBarPolicy(bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAsNeeded);
  edit->setHorizontalScrollBarPolicy(bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                            : Qt::ScrollBarAlwaysOff);
  editor->SetWrap(!(bars == ssHorizontal || bars == ssBoth));
  const int b = BorderWidth();
  edit->setContentsMargins(b, b, b, b);
  QPalette p = edit->palette();
  p.setColor(QPalette::Base, ToQColor(BackgroundColor()));
  p.setColor(QPalette::Text, ToQColor(font.Color()));
  edit->setPalette(p);
}

QWidget* TRichEdit::CreateWindowHandle(QWidget* ParentWidget) {
  auto* edit = new QTextEdit(ParentWidget);
  edit->setUndoRedoEnabled(false);
  QWidget* window = FEditor->AdoptWindow(EditorWidgetOf(edit));
  ApplyLook();
  return window;
}

QWidget* TRichEdit::InputWidget() {
  QWidget* viewport = FEditor->InputWidget();
  return viewport ? viewport : TWinControl::InputWidget();
}

void TRichEdit::CreateWnd() {
  TWinControl::CreateWnd();
  FEditor->WindowCreated();
}

void TRichEdit::DestroyWnd() {
  FEditor->WindowDestroying();
  TWinControl::DestroyWnd();
}

void TRichEdit::ScrollCaret() { FEditor->ScrollCaret(); }

void TRichEdit::ScrollPositionIntoView(int32_t position) { FEditor->ScrollPositionIntoView(position); }

int32_t TRichEdit::VerticalScrollPos() const { return FEditor->VerticalScrollPos(); }

TPoint TRichEdit::PosFromChar(int32_t position) {
  HandleNeeded();
  FEditor->FlushFormats();
  return FromQPoint(FEditor->PosFromChar(position));
}

int32_t TRichEdit::CharFromPos(const TPoint& point) {
  HandleNeeded();
  return FEditor->CharFromPos(ToQPoint(point));
}

}  // namespace Controls
