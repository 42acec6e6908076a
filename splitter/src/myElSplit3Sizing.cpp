// Neighbour search, the mouse state machine, drag tracking with its limits,
// the preview and the commit of a new position.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "SplitterAxis.h"
#include "myElSplit3.h"

namespace myElSplit3 {

using Controls::TAlign;
using Controls::TControl;

namespace {

bool PointIn(const TRect& r, int32_t x, int32_t y) { return Controls::PtInRect(r, Controls::Point(x, y)); }

}  // namespace

// Each getter falls back to the control on its own side of the bar: the far
// side's limit must never come from the control before the bar.
TControl* TmyElButtonedSplitter::GetControlTopLeft() const {
  return FControlTopLeft ? FControlTopLeft : FindControl(false);
}

TControl* TmyElButtonedSplitter::GetControlBottomRight() const {
  return FControlBottomRight ? FControlBottomRight : FindControl(true);
}

TControl* TmyElButtonedSplitter::FindControl(bool beyondBar) const {
  Controls::TWinControl* parent = Parent();
  if (!parent) return nullptr;
  int32_t x = Left();
  int32_t y = Top();
  switch (Align()) {
    case Controls::alTop:
    case Controls::alBottom: y = beyondBar ? y + Height() : y - 1; break;
    case Controls::alLeft:
    case Controls::alRight: x = beyondBar ? x + Width() : x - 1; break;
    default: return nullptr;
  }
  for (int32_t i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || !c->Enabled()) continue;
    // A control of zero width or height still counts as touching the bar.
    TRect r = c->BoundsRect();
    if (r.Right == r.Left) {
      if (beyondBar) r.Right += 1;
      else r.Left -= 1;
    }
    if (r.Bottom == r.Top) {
      if (beyondBar) r.Bottom += 1;
      else r.Top -= 1;
    }
    if (PointIn(r, x, y)) return c;
  }
  return nullptr;
}

void TmyElButtonedSplitter::MouseDown(Controls::TMouseButton Button, Controls::TShiftState Shift, int32_t X,
                                      int32_t Y) {
  // Every host handler below may free the bar; it stops at once then.
  const std::shared_ptr<const bool> alive = AliveFlag();
  Themed::TCustomElPanel::MouseDown(Button, Shift, X, Y);
  if (!*alive) return;
  if (IsDesigning() || Button != Controls::mbLeft) return;
  Controls::SetCapture(this);
  const bool inLeft = PointIn(GetLeftSnapButtonRect(), X, Y);
  const bool inRight = PointIn(GetRightSnapButtonRect(), X, Y);
  FPressPos = Axis().Pick(X, Y);
  // With the buttons shown, a press on one of them (or anywhere, when the
  // bar may only snap) starts no drag yet.
  if (FShowSnapButton && (inLeft || inRight || FSnapOnly)) {
    if (inLeft) {
      FLeftSnapButtonPushing = true;
      FLeftSnapButtonPushed = true;
    } else if (inRight) {
      FRightSnapButtonPushing = true;
      FRightSnapButtonPushed = true;
    }
    Invalidate();
    return;
  }
  StartDragging(X, Y);
}

void TmyElButtonedSplitter::StartDragging(int32_t X, int32_t Y) {
  FDragging = true;
  FOffset = FPressPos;
  AllocateLineDC();
  RecalcCurPos(X, Y);
  DrawLine();
}

void TmyElButtonedSplitter::MouseMove(Controls::TShiftState Shift, int32_t X, int32_t Y) {
  const std::shared_ptr<const bool> alive = AliveFlag();
  Themed::TCustomElPanel::MouseMove(Shift, X, Y);
  if (!*alive) return;
  // A snap button covers most of the bar: a press on it that moves along
  // the axis is a drag, grabbed where the press was.
  if ((FLeftSnapButtonPushing || FRightSnapButtonPushing) && !FSnapOnly &&
      std::abs(Axis().Pick(X, Y) - FPressPos) >= kDragThreshold) {
    FLeftSnapButtonPushing = FRightSnapButtonPushing = false;
    FLeftSnapButtonPushed = FRightSnapButtonPushed = false;
    Invalidate();
    StartDragging(X, Y);
    return;
  }
  if (FDragging) {
    DrawLine();
    RecalcCurPos(X, Y);
    DrawLine();
  }
  auto track = [&](bool& pushed, const TRect& r) {
    const bool inside = PointIn(r, X, Y);
    if (inside != pushed) {
      pushed = inside;
      Invalidate();
    }
  };
  if (FLeftSnapButtonPushing) track(FLeftSnapButtonPushed, GetLeftSnapButtonRect());
  else if (FRightSnapButtonPushing) track(FRightSnapButtonPushed, GetRightSnapButtonRect());
}

void TmyElButtonedSplitter::MouseUp(Controls::TMouseButton Button, Controls::TShiftState Shift, int32_t X, int32_t Y) {
  const std::shared_ptr<const bool> alive = AliveFlag();
  Themed::TCustomElPanel::MouseUp(Button, Shift, X, Y);
  if (!*alive) return;
  // Any released button ends a left drag.
  if (FDragging) {
    Controls::ReleaseCapture();
    StopSizing(X, Y, true);
    if (!*alive) return;
  } else if (FLeftSnapButtonPushing || FRightSnapButtonPushing) {
    const bool left = FLeftSnapButtonPushing;
    const bool over = left ? FLeftSnapButtonPushed : FRightSnapButtonPushed;
    Controls::ReleaseCapture();
    // Cleared before the click is reported, so a handler sees an idle bar.
    FLeftSnapButtonPushing = FRightSnapButtonPushing = false;
    FLeftSnapButtonPushed = FRightSnapButtonPushed = false;
    if (over) Snap(left);
    if (!*alive) return;
    Invalidate();
  } else if (MouseCapture()) {
    Controls::ReleaseCapture();
  }
  FDragging = false;
  FLeftSnapButtonPushing = FRightSnapButtonPushing = false;
  FLeftSnapButtonPushed = FRightSnapButtonPushed = false;
}

TmyElButtonedSplitter::TDragLimits TmyElButtonedSplitter::DragLimits() const {
  const TSplitterAxis axis = Axis();
  const int32_t t = axis.Extent(*this);
  Controls::TWinControl* parent = Parent();
  const int32_t far = (parent ? axis.ClientExtent(*parent) : 0) - t;
  // A side that may snap lets the bar go up to the parent's edge, where the
  // commit turns the position into a snap.
  TDragLimits l;
  l.Low = FAutoSnap && FSnapTopLeft ? 0 : FMinSizeTopLeft;
  l.High = FAutoSnap && FSnapBottomRight ? far : far - FMinSizeBottomRight;
  if (TControl* a = GetControlTopLeft()) l.Low = std::max(l.Low, axis.Start(*a) + axis.MinExtent(*a));
  if (TControl* b = GetControlBottomRight()) {
    l.High = std::min(l.High, axis.End(*b) - axis.MinExtent(*b) - t);
  } else if (parent) {
    // No neighbour beyond the bar: keep room for the minima of everything
    // beyond it, and for the thickness of other bars there.
    int32_t reserve = 0;
    for (int32_t i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      // Exception: below a horizontal bar means beyond its far edge, right
      // of a vertical one beyond its near edge.
      const bool beyond = axis.IsHorizontal() ? axis.Start(*c) > axis.End(*this) : axis.Start(*c) > axis.Start(*this);
      if (!beyond) continue;
      reserve += axis.MinExtent(*c);
      if (dynamic_cast<TmyElButtonedSplitter*>(c)) reserve += axis.Extent(*c);
    }
    l.High -= reserve;
  }
  return l;
}

void TmyElButtonedSplitter::RecalcCurPos(int32_t X, int32_t Y) {
  const TSplitterAxis axis = Axis();
  const int32_t e = axis.Start(*this);
  const int32_t want = axis.Pick(X, Y) - FOffset;
  // The preview stands where the release would put the bar; when the parent
  // is too small for both limits the near one wins, as at the commit.
  const TDragLimits l = DragLimits();
  FCurPos = std::max(std::min(want, l.High - e), l.Low - e);
}

void TmyElButtonedSplitter::AllocateLineDC() { FLineDC = std::make_unique<Controls::TLineDC>(*this); }

void TmyElButtonedSplitter::ReleaseLineDC() { FLineDC.reset(); }

void TmyElButtonedSplitter::DrawLine() {
  if (!FLineDC) return;
  const TSplitterAxis axis = Axis();
  // The pattern covers the whole bar where it would land; the line is one
  // pixel where the pointer holds it.
  const TRect r = FResizeStyle == ersPattern ? axis.MakeBounds(FCurPos, 0, axis.Extent(*this), axis.TransExtent(*this))
                                             : axis.MakeBounds(FCurPos + FOffset, 0, 1, axis.TransExtent(*this));
  FLineDC->PatInvert(r.Left, r.Top, r.Width(), r.Height());
}

void TmyElButtonedSplitter::StopSizing(int32_t X, int32_t Y, bool Apply) {
  (void)X;
  (void)Y;
  if (!FDragging) return;
  DrawLine();
  ReleaseLineDC();
  // The drag is over even when a position handler throws, unless a handler
  // freed the bar.
  const std::shared_ptr<const bool> alive = AliveFlag();
  struct TEndDrag {
    bool& dragging;
    const std::shared_ptr<const bool>& alive;
    ~TEndDrag() {
      if (*alive) dragging = false;
    }
  } endDrag{FDragging, alive};
  if (Apply && Parent()) Commit(Axis().Start(*this) + FCurPos, FAutoSnap);
  if (*alive) RememberNeighbourSizes();
}

void TmyElButtonedSplitter::CommitPosition(int32_t NewPos, bool Snap) {
  if (FDragging) StopMode();
  const std::shared_ptr<const bool> alive = AliveFlag();
  if (Parent()) Commit(NewPos, Snap);
  if (*alive) RememberNeighbourSizes();
}

void TmyElButtonedSplitter::Commit(int32_t newPos, bool snap) {
  const TSplitterAxis axis = Axis();
  FSnappedLeft = false;
  FSnappedRight = false;
  if (newPos < FMinSizeTopLeft) {
    if (snap && FSnapTopLeft) {
      newPos = 0;
      FSnappedLeft = true;
    } else {
      newPos = FMinSizeTopLeft;
    }
  } else {
    const int32_t farPos = axis.ClientExtent(*Parent()) - axis.Extent(*this);
    if (newPos > farPos - FMinSizeBottomRight) {
      if (snap && FSnapBottomRight) {
        newPos = farPos;
        FSnappedRight = true;
      } else {
        newPos = farPos - FMinSizeBottomRight;
      }
    }
  }
  DoSizing(newPos);
}

void TmyElButtonedSplitter::RememberNeighbourSizes() {
  const TSplitterAxis axis = Axis();
  if (TControl* a = GetControlTopLeft()) FLSizeBeforeSnap = axis.Extent(*a);
  if (TControl* b = GetControlBottomRight()) FRSizeBeforeSnap = axis.Extent(*b);
}

void TmyElButtonedSplitter::DoSizing(int32_t NewPos) {
  bool accept = true;
  const std::shared_ptr<const bool> alive = AliveFlag();
  TriggerPositionChangingEvent(NewPos, accept);
  if (!*alive || !accept) return;
  Controls::TWinControl* parent = Parent();
  if (!parent) return;
  const TSplitterAxis axis = Axis();
  TControl* const a = FControlTopLeft;
  TControl* const b = FControlBottomRight;
  parent->DisableAlign();
  bool aLeftWasZero = false;
  try {
    // Remember the situation before anything moves.
    if (FSnappedLeft || FSnappedRight) FSizeBeforeSnap = axis.Start(*this);
    TControl* foundLeft = FSnappedLeft ? GetControlTopLeft() : nullptr;
    if (foundLeft) FLSizeBeforeSnap = axis.Extent(*foundLeft);
    // Exception: a vertical bar snapped right without a near control takes
    // the near size from where the far control starts.
    else if (!axis.IsHorizontal() && FSnappedRight && b) FLSizeBeforeSnap = axis.Start(*b) - axis.Extent(*this);
    if (FSnappedRight)
      if (TControl* found = GetControlBottomRight()) FRSizeBeforeSnap = axis.Extent(*found);

    if (a) {
      axis.SetExtent(*a, std::min(axis.OuterExtent(*parent), std::max(0, NewPos - axis.Start(*a))));
      NewPos = axis.End(*a);
    }

    const int32_t t = axis.Extent(*this);
    int32_t rest = 0;
    if (a && b) {
      if (a->Align() == Controls::alClient) {
        // Exception: next to a client-aligned near control a horizontal bar
        // moves by the control's offset, a vertical one onto its last column.
        if (axis.IsHorizontal()) SetTop(NewPos - a->Top());
        else SetLeft(a->Left() + a->Width() - 1);
        rest = axis.End(*b) - axis.Start(*this) - t - FRSizeBeforeSnap;
      } else if (b->Align() == Controls::alClient) {
        // A client-aligned neighbour beyond keeps a one-pixel gap.
        axis.SetStart(*this, axis.End(*a) + 1);
      } else {
        axis.SetStart(*this, axis.End(*a));
      }
    } else {
      axis.SetStart(*this, NewPos);
    }

    if (b) {
      int32_t extent = (!FSnappedLeft && !FSnappedRight && FRSizeBeforeSnap >= 1) ? FRSizeBeforeSnap + rest
                                                                                  : axis.End(*b) - (NewPos + t);
      // Never a negative size, whatever the remembered sizes say.
      extent = std::max(0, extent);
      axis.SetSpan(*b, NewPos + t, extent);
    }
    aLeftWasZero = a && a->Left() == 0;
  } catch (...) {
    parent->EnableAlign();
    throw;
  }
  parent->EnableAlign();
  if (aLeftWasZero) a->SetLeft(0);
  TriggerPositionChangedEvent();
}

void TmyElButtonedSplitter::StopMode() {
  if (MouseCapture()) Controls::ReleaseCapture();
  if (FDragging) StopSizing(0, 0, false);
  if (FLeftSnapButtonPushing) {
    FLeftSnapButtonPushing = FLeftSnapButtonPushed = false;
    Invalidate();
  }
  if (FRightSnapButtonPushing) {
    FRightSnapButtonPushing = FRightSnapButtonPushed = false;
    Invalidate();
  }
}

void TmyElButtonedSplitter::WMCancelMode(Controls::TMessage& Message) {
  StopMode();
  Themed::TCustomElPanel::WMCancelMode(Message);
  Message.Result = 0;
}

void TmyElButtonedSplitter::TriggerPositionChangingEvent(int32_t& NewPos, bool& Accept) {
  // Copies: a handler may free the bar, and itself with it.
  if (const auto handler = OnPositionChanging) handler(this, NewPos, Accept);
}

void TmyElButtonedSplitter::TriggerPositionChangedEvent() {
  if (const auto handler = OnPositionChanged) handler(this);
}

}  // namespace myElSplit3
