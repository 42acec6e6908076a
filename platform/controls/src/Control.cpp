// TControl: geometry, alignment, visibility, messages and mouse handling.
#include <algorithm>
#include "controls/Controls.h"
#include "controls/Forms.h"

namespace Controls {

// ---- TSizeConstraints ----

void TSizeConstraints::SetLimit(int32_t& field, int32_t v) {
  // Zero means no limit, and negative values are turned into it.
  v = std::max(0, v);
  if (v == field) return;
  field = v;
  Changed();
}
void TSizeConstraints::SetMinWidth(int32_t v) { SetLimit(FMinWidth, v); }
void TSizeConstraints::SetMinHeight(int32_t v) { SetLimit(FMinHeight, v); }
void TSizeConstraints::SetMaxWidth(int32_t v) { SetLimit(FMaxWidth, v); }
void TSizeConstraints::SetMaxHeight(int32_t v) { SetLimit(FMaxHeight, v); }
// The minimum is applied last and wins a conflict: with maximum 50 and minimum 80, a width of 60
// becomes 50 and then 80.
int32_t TSizeConstraints::ConstrainWidth(int32_t w) const {
  if (FMaxWidth > 0) w = std::min(w, FMaxWidth);
  if (FMinWidth > 0) w = std::max(w, FMinWidth);
  return w;
}
int32_t TSizeConstraints::ConstrainHeight(int32_t h) const {
  if (FMaxHeight > 0) h = std::min(h, FMaxHeight);
  if (FMinHeight > 0) h = std::max(h, FMinHeight);
  return h;
}
void TSizeConstraints::Changed() {
  // Setting the current bounds again runs them through the new limits. A control 80 wide whose
  // minimum rises to 100 is widened; one that already fits is left alone.
  if (FControl) FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}

// ---- TControl ----

TControl::TControl(Rtl::TComponent* AOwner) : Rtl::TComponent(AOwner), FConstraints(this) {
  FFont.OnChange = [this] { FontChanged(); };
}

// Capture, font callback and parent are let go while the control can still answer calls. FAlive is
// cleared at the end, which tells a Perform or mouse handler still on the stack not to touch the
// control again.
TControl::~TControl() {
  Destroying();
  if (GetCapture() == this) ReleaseCapture();
  FFont.OnChange = nullptr;
  if (FParent) SetParent(nullptr);
  *FAlive = false;
}

Rtl::String TControl::ClassName() const { return u"TControl"; }

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Limits come before the comparison, so a request that they reduce to the current size counts as
  // no change. The early return below also stops layout passes from repeating themselves.
  AWidth = FConstraints.ConstrainWidth(AWidth);
  AHeight = FConstraints.ConstrainHeight(AHeight);
  const bool moved = ALeft != FLeft || ATop != FTop;
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  if (!moved && !resized) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  BoundsChanged(moved, resized);
  // Sent after the fields are stored, so handlers read the new size; a pure move sends no WM_SIZE.
  if (resized) Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight()));
  RequestAlign();
}

void TControl::BoundsChanged(bool, bool) {
  if (FParent) FParent->Invalidate();
}

// Adds up the offsets to the topmost parent. A control at (10, 5) in a parent whose origin is
// (120, 130) starts at (130, 135).
TPoint TControl::ClientOrigin() const {
  TPoint p = Point(FLeft, FTop);
  if (FParent) {
    const TPoint o = FParent->ClientOrigin();
    p.X += o.X;
    p.Y += o.Y;
  }
  return p;
}

TPoint TControl::ClientToScreen(const TPoint& p) const {
  const TPoint o = ClientOrigin();
  return Point(p.X + o.X, p.Y + o.Y);
}

TPoint TControl::ScreenToClient(const TPoint& p) const {
  const TPoint o = ClientOrigin();
  return Point(p.X - o.X, p.Y - o.Y);
}

void TControl::SetAlign(TAlign v) {
  if (v == FAlign) return;
  FAlign = v;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

void TControl::SetVisible(bool v) {
  if (v == FVisible) return;
  VisibleChanging();
  // A control about to vanish gives up the mouse first, which also drops a click still waiting for
  // its button release.
  if (!v && MouseCapture()) Perform(WM_CANCELMODE);
  FVisible = v;
  Perform(CM_VISIBLECHANGED, v ? 1 : 0);
  RequestAlign();
}

void TControl::Show() { SetVisible(true); }

// True only if this control and each parent above it are visible.
bool TControl::Showing() const {
  if (!FVisible) return false;
  return FParent ? FParent->Showing() : true;
}

void TControl::SetEnabled(bool v) {
  if (v == FEnabled) return;
  if (!v && MouseCapture()) Perform(WM_CANCELMODE);
  FEnabled = v;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetCursor(TCursor v) {
  if (v == FCursor) return;
  FCursor = v;
  CursorChanged();
}

void TControl::SetColor(TColor v) {
  if (v == FColor) return;
  FColor = v;
  ColorChanged();
}

void TControl::ColorChanged() { Invalidate(); }
void TControl::FontChanged() { Invalidate(); }
void TControl::CaptionChanged() { Invalidate(); }

void TControl::SetCaption(const Rtl::String& v) {
  if (v == FCaption) return;
  FCaption = v;
  CaptionChanged();
}

void TControl::SetName(const Rtl::String& value) {
  // Decided before the name changes: the caption follows only while it still equals the old name.
  // Renaming Button1 to OkButton changes the caption "Button1" but leaves "Save" alone.
  const bool follow = (FControlStyle & csSetCaption) && FCaption == Name() && !IsLoading();
  Rtl::TComponent::SetName(value);
  if (follow) SetCaption(value);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) return;
  // Leaving the old parent first keeps a control in one child list at a time.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

// Runs a message through the Before observers, then WndProc unless one of them set handled, then
// the After observers, which run in either case. The result is whatever they leave in m.Result.
intptr_t TControl::Perform(uint32_t Msg, intptr_t WParam, intptr_t LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  // A copy, as observers may be added or removed while the message runs; such a change counts from
  // the next message on.
  const std::vector<TObserver> observers = FObservers;
  bool handled = false;
  // Holding the shared flag keeps it readable after the control itself is gone.
  const std::shared_ptr<const bool> alive = FAlive;
  for (const TObserver& o : observers)
    if (o.Before) o.Before(m, handled);
  if (!*alive) return m.Result;
  if (!handled) WndProc(m);
  // A handler run by the message may have freed the control, and its observers with it.
  if (!*alive) return m.Result;
  for (const TObserver& o : observers) {
    if (!o.After) continue;
    bool h = false;
    o.After(m, h);
  }
  return m.Result;
}

int32_t TControl::AddMessageObserver(TMessageObserver before, TMessageObserver after) {
  const int32_t id = FNextObserverId++;
  FObservers.push_back(TObserver{id, std::move(before), std::move(after)});
  return id;
}

void TControl::RemoveMessageObserver(int32_t id) {
  std::erase_if(FObservers, [id](const TObserver& o) { return o.Id == id; });
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE: WMSize(Message); break;
    case WM_CANCELMODE: WMCancelMode(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: HandleMouseMessage(Message); break;
    default: break;
  }
}

void TControl::WMSize(TMessage&) {
  if (!IsLoading()) Resize();
}

// Each handler runs from a copy: it may free the control, and itself with it.
void TControl::Resize() {
  if (const TNotifyEvent h = OnResize) h(this);
}

void TControl::WMCancelMode(TMessage&) {
  FClickPending = false;
  if (MouseCapture()) ReleaseCapture();
}

void TControl::WMSetCursor(TMessage& Message) {
  // The application-wide cursor comes first, then the control's own, or the arrow while designing;
  // crDefault at the end also means the arrow.
  TCursor c = Screen()->Cursor();
  if (c == crDefault) c = IsDesigning() ? crArrow : FCursor;
  if (c == crDefault) c = crArrow;
  Controls::SetCursor(Screen()->Cursors(c));
  Message.Result = 1;
}

void TControl::CMVisibleChanged(TMessage&) {
  if (FParent) FParent->Invalidate();
}

void TControl::CMEnabledChanged(TMessage&) {
  EnabledChanged();
  Invalidate();
}

void TControl::HandleMouseMessage(TMessage& Message) {
  const int32_t x = LParamX(Message.LParam);
  const int32_t y = LParamY(Message.LParam);
  TShiftState shift = KeysToShiftState(Message.WParam);
  // OnClick and OnDblClick may free the control; the mouse handler then does not run.
  const std::shared_ptr<const bool> alive = FAlive;
  // A left press arms the click and the matching release fires it. The second press of a double
  // click disarms it, so its release does not produce another Click.
  auto down = [&](TMouseButton b, bool dbl) {
    if (b == mbLeft) {
      if (FControlStyle & csCaptureMouse) SetMouseCapture(true);
      if (FControlStyle & csClickEvents) FClickPending = !dbl;
      if (dbl && (FControlStyle & csDoubleClicks)) DblClick();
      // Capture and click state are settled before DblClick, because nothing of the control may be
      // used once the handler has freed it.
      if (!*alive) return;
    }
    if (dbl) shift |= ssDouble;
    MouseDown(b, shift, x, y);
  };
  auto up = [&](TMouseButton b) {
    if (b == mbLeft) {
      // The mouse is released before Click, so the handler runs without this control holding it.
      if (FControlStyle & csCaptureMouse) SetMouseCapture(false);
      if (FClickPending) {
        FClickPending = false;
        // Dragging off the control before letting go cancels the click; MouseUp is still called.
        if (PtInRect(ClientRect(), Point(x, y))) Click();
        if (!*alive) return;
      }
    }
    MouseUp(b, shift, x, y);
  };
  switch (Message.Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    case WM_LBUTTONDOWN: down(mbLeft, false); break;
    case WM_RBUTTONDOWN: down(mbRight, false); break;
    case WM_MBUTTONDOWN: down(mbMiddle, false); break;
    case WM_LBUTTONDBLCLK: down(mbLeft, true); break;
    case WM_RBUTTONDBLCLK: down(mbRight, true); break;
    case WM_MBUTTONDBLCLK: down(mbMiddle, true); break;
    case WM_LBUTTONUP: up(mbLeft); break;
    case WM_RBUTTONUP: up(mbRight); break;
    case WM_MBUTTONUP: up(mbMiddle); break;
    default: break;
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (const TMouseEvent h = OnMouseDown) h(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (const TMouseMoveEvent h = OnMouseMove) h(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (const TMouseEvent h = OnMouseUp) h(this, Button, Shift, X, Y);
}
void TControl::Click() {
  if (const TNotifyEvent h = OnClick) h(this);
}
void TControl::DblClick() {
  if (const TNotifyEvent h = OnDblClick) h(this);
}

void TControl::Invalidate() {
  // A plain control has no window of its own, so its parent repaints.
  if (FParent) FParent->Invalidate();
}
void TControl::Repaint() {
  if (FParent) FParent->Repaint();
}
void TControl::Update() { Repaint(); }

bool TControl::MouseCapture() const { return GetCapture() == this; }
// Turning capture off has an effect only if this control holds it; another control's capture is
// left alone.
void TControl::SetMouseCapture(bool v) {
  if (v) SetCapture(this);
  else if (MouseCapture()) ReleaseCapture();
}

void TControl::BringToFront() {
  if (!FParent) return;
  auto& v = FParent->FControls;
  // The end of the list is the front. The order also decides which child of the same alignment is
  // placed first, so ChildOrderChanged lays out again.
  std::erase(v, this);
  v.push_back(this);
  FParent->ChildOrderChanged();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& v = FParent->FControls;
  std::erase(v, this);
  v.insert(v.begin(), this);
  FParent->ChildOrderChanged();
}

void TControl::Loaded() {
  Rtl::TComponent::Loaded();
  RequestAlign();
}

}  // namespace Controls
