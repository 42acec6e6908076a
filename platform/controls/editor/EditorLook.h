#pragma once
// What the editor widget of a document editor shows of its control's own
// settings: each control on a document editor (the rich edit, the memo)
// fills one in, and the editor mirrors it into the widget.
#include <cstdint>
#include <optional>

#include "controls/Graphics.h"

namespace Controls {

struct TEditorLook {
  enum class TBar { AsNeeded, AlwaysOn, AlwaysOff };
  // The document's default font and the text colour; valid while the look
  // is applied.
  const TFont* Font = nullptr;
  TColor Background = 0;
  bool ReadOnly = false;
  // Lines wrap at the widget's width.
  bool Wrap = true;
  TBar VerticalBar = TBar::AsNeeded;
  // Left as the widget has it when not given.
  std::optional<TBar> HorizontalBar;
  std::optional<int32_t> Border;
  // The widget's own font follows too (a plain-text editor's caret and
  // metrics come from it).
  bool WidgetFont = false;
  // The viewport is repainted at once (a control that draws its text itself).
  bool RepaintViewport = false;
};

}  // namespace Controls
