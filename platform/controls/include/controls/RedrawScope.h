#pragma once
// A rich edit's redrawing off for a scope (WM_SETREDRAW 0, sent to the
// control). Leaving the scope, however it is left, switches it on again
// (WM_SETREDRAW 1) with one repaint, but only if it was on when the scope
// began: an inner scope leaves the outer one's state alone, and so does a
// scope inside the host's own.
#include "controls/RichEdit.h"

namespace Controls {

class TRedrawScope {
public:
  explicit TRedrawScope(TRichEdit& edit) : FEdit(edit), FWasOn(edit.Redrawing()) { FEdit.Perform(kSetRedraw, 0); }
  ~TRedrawScope() {
    if (!FWasOn) return;
    FEdit.Perform(kSetRedraw, 1);
    FEdit.Repaint();
  }
  TRedrawScope(const TRedrawScope&) = delete;
  TRedrawScope& operator=(const TRedrawScope&) = delete;

private:
  static constexpr uint32_t kSetRedraw = 0x000B;  // WM_SETREDRAW
  TRichEdit& FEdit;
  const bool FWasOn;
};

}  // namespace Controls
