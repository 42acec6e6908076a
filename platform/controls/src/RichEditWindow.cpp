// The window of TRichEdit: the look its editor mirrors, scrolling and
// positions. Its backend is made beside its editor widget
// (qt/backends/DocumentTextEdit.cpp).
#include "RichDocumentEditor.h"

namespace Controls {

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

void TRichEdit::ScrollCaret() { FEditor->ScrollCaret(); }

void TRichEdit::ScrollPositionIntoView(int32_t position) { FEditor->ScrollPositionIntoView(position); }

int32_t TRichEdit::VerticalScrollPos() const { return FEditor->VerticalScrollPos(); }

TPoint TRichEdit::PosFromChar(int32_t position) {
  HandleNeeded();
  FEditor->FlushFormats();
  return FEditor->PosFromChar(position);
}

int32_t TRichEdit::CharFromPos(const TPoint& point) {
  HandleNeeded();
  return FEditor->CharFromPos(point);
}

}  // namespace Controls
