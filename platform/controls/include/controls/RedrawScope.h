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
  explicit TRedrawScope(TRichEdit& edit) : FEdit(edit), FWasOn(edit.Redrawing()) { FEdit.Perform(WM_SETREDRAW, 0); }
  ~TRedrawScope() {
    if (!FWasOn) return;
    FEdit.Perform(WM_SETREDRAW, 1);
    FEdit.Repaint();
  }
  TRedrawScope(const TRedrawScope&) = delete;
  TRedrawScope& operator=(const TRedrawScope&) = delete;

private:
  TRichEdit& FEdit;
  const bool FWasOn;
};

}  // namespace Controls
