// The window of TRichEdit (an editor showing the control's document) and
// scrolling.
#include "backends/DocumentEditor.h"
#include "backends/DocumentEditorBackend.h"
#include "backends/DocumentTextEdit.h"
#include "controls/QtBridge.h"

namespace Controls {

// Passes the control's scroll bar style, font, colours and border on to the editor in one call.
// ssHorizontal and ssBoth switch line wrapping off, so long lines run on under a permanent
// horizontal bar; the other styles wrap, and that bar is then off. The vertical bar is at least
// available on demand, even when the style does not ask for it.
void TRichEdit::ApplyLook() {
  using TBar = TEditorLook::TBar;
  const TScrollStyle bars = ScrollBars();
  const bool horizontal = bars == ssHorizontal || bars == ssBoth;
  FEditor->ApplyLook({.Font = &Font(),
                      .Background = BackgroundColor(),
                      .ReadOnly = ReadOnly(),
                      .Wrap = !horizontal,
                      .VerticalBar = bars == ssVertical || bars == ssBoth ? TBar::AlwaysOn : TBar::AsNeeded,
                      .HorizontalBar = horizontal ? TBar::AlwaysOn : TBar::AlwaysOff,
                      .Border = BorderWidth()});
}

std::unique_ptr<TWinControlBackend> TRichEdit::CreateBackend() {
  auto makeEditor = [this](QWidget* parent) {
    auto* edit = new TDocumentTextEdit(*FEditor, parent);
    edit->setUndoRedoEnabled(false);
    return EditorWidgetOf<QTextEdit>(edit);
  };
  // The backend holds references to this control and its editor, and both lambdas capture this, so
  // it must not outlive the control.
  return std::make_unique<TDocumentEditorBackend>(*this, *FEditor, makeEditor, [this] { ApplyLook(); });
}

void TRichEdit::ScrollCaret() { FEditor->ScrollCaret(); }

void TRichEdit::ScrollPositionIntoView(int32_t position) { FEditor->ScrollPositionIntoView(position); }

int32_t TRichEdit::VerticalScrollPos() const { return FEditor->VerticalScrollPos(); }

TPoint TRichEdit::PosFromChar(int32_t position) {
  // Measuring needs a laid-out window; without a running QApplication this throws.
  HandleNeeded();
  FEditor->FlushFormats();
  return FromQPoint(FEditor->PosFromChar(position));
}

int32_t TRichEdit::CharFromPos(const TPoint& point) {
  HandleNeeded();
  return FEditor->CharFromPos(ToQPoint(point));
}

}  // namespace Controls
