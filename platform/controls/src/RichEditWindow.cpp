// The window of TRichEdit (an editor showing the control's document) and
// scrolling.
#include "backends/DocumentEditor.h"
#include "backends/DocumentEditorBackend.h"
#include "backends/DocumentTextEdit.h"
#include "controls/QtBridge.h"

namespace Controls {

// The font goes to the document even while there is no editor widget; the rest needs the widget
// and is left out until the backend calls this again through the function given in CreateBackend.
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
  // Without a horizontal bar the text wraps at the window's width, so there is nothing to scroll
  // to and the bar is off instead of shown as needed.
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

std::unique_ptr<TWinControlBackend> TRichEdit::CreateBackend() {
  auto makeEditor = [this](QWidget* parent) {
    auto* edit = new TDocumentTextEdit(*FEditor, parent);
    edit->setUndoRedoEnabled(false);
    return EditorWidgetOf<QTextEdit>(edit);
  };
  // Both functions capture this control, so the backend must not call them once the control is
  // gone.
  return std::make_unique<TDocumentEditorBackend>(*this, *FEditor, makeEditor, [this] { ApplyLook(); });
}

void TRichEdit::ScrollCaret() { FEditor->ScrollCaret(); }

void TRichEdit::ScrollPositionIntoView(int32_t position) { FEditor->ScrollPositionIntoView(position); }

int32_t TRichEdit::VerticalScrollPos() const { return FEditor->VerticalScrollPos(); }

TPoint TRichEdit::PosFromChar(int32_t position) {
  // Positions come from the window's layout, so the window is created if need be; HandleNeeded
  // throws when no QApplication runs.
  HandleNeeded();
  // Formats still waiting could change the size of the text, so they are applied before measuring.
  FEditor->FlushFormats();
  return FromQPoint(FEditor->PosFromChar(position));
}

int32_t TRichEdit::CharFromPos(const TPoint& point) {
  HandleNeeded();
  return FEditor->CharFromPos(ToQPoint(point));
}

}  // namespace Controls
