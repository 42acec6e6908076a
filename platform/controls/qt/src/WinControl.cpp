// TWinControl: children, the align layout, and the lazily created window,
// which the control's backend makes and keeps in step.
#include <algorithm>
#include "controls/QtHostBackend.h"
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"
#include "rtl/Exception.h"

namespace Controls {

TWinControl::TWinControl(Rtl::TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Marking the control first makes AlignControl return at once, so no layout runs while the
  // children leave.
  Destroying();
  DropInversionSurface(this);
  // Children are detached, not freed: their owner frees them.
  while (!FControls.empty()) FControls.back()->SetParent(nullptr);
  // Comes after the children are detached, since RemoveControl has by then destroyed their
  // windows.
  DestroyHandle();
}

Rtl::String TWinControl::ClassName() const { return u"TWinControl"; }

bool TWinControl::ContainsControl(const TControl* c) const {
  for (const TControl* p = c; p; p = p->Parent())
    if (p == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* c) {
  FControls.push_back(c);
  // Must be set before CreateWnd below, which finds the parent window through FParent.
  c->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    // Brings the child's window in line with the parent's. If both exist, the child's is moved
    // over and its state mirrored; if just the parent has one, the child's is created. A child
    // window under a windowless parent is destroyed, and CreateWnd makes it anew along with the
    // parent's.
    if (HandleAllocated()) {
      if (w->HandleAllocated()) {
        w->FBackend->SetParentHandle(*FBackend);
        w->FBackend->MirrorState();
      } else if (HasWidgetApplication()) {
        w->CreateWnd();
      }
    } else if (w->HandleAllocated()) {
      w->DestroyHandle();
    }
  }
  c->RequestAlign();
  Invalidate();
}

void TWinControl::RemoveControl(TControl* c) {
  if (GetCapture() == c) ReleaseCapture();
  // Read before the child leaves: only a visible, aligned child took up space that the others must
  // now share.
  const bool aligned = c->Align() != alNone && c->Visible();
  std::erase(FControls, c);
  c->FParent = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) {
    // Without a parent the window would become a top-level one.
    w->DestroyHandle();
  }
  if (aligned) Realign();
  Invalidate();
}

void TWinControl::SetParent(TWinControl* AParent) {
  // Refuses to put a control inside itself or one of its descendants. Such a cycle would make
  // walks up the parent chain, like ContainsControl, run forever.
  if (AParent && (AParent == this || ContainsControl(AParent))) return;
  TControl::SetParent(AParent);
}

void TWinControl::ChildOrderChanged() {
  if (HandleAllocated()) {
    // Raising the windows one after another in list order leaves the last child on top, so
    // FControls runs from back to front.
    for (TControl* c : FControls)
      if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) w->FBackend->BringToFront();
  }
  Realign();
  Invalidate();
}

// ---- align layout ----

void TWinControl::DisableAlign() { ++FAlignLevel; }

// Calls nest: after two DisableAlign calls only the second EnableAlign lays out, and only if a
// request came in meanwhile. A surplus call is ignored, so the level cannot drop below zero.
void TWinControl::EnableAlign() {
  if (FAlignLevel == 0) return;
  if (--FAlignLevel == 0 && FAlignmentNeeded) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  if (IsDestroying()) return;
  if (FAlignLevel > 0 || IsLoading()) {
    FAlignmentNeeded = true;
    return;
  }
  // Moving a child makes it call back here through RequestAlign. The raised level turns those
  // calls into a mere flag instead of a nested layout.
  DisableAlign();
  TRect r = ClientRect();
  AdjustClientRect(r);
  AlignControls(AControl, r);
  // Requests made by the children moved here are answered by this pass.
  FAlignmentNeeded = false;
  // The flag has to be cleared before this call, or EnableAlign would start another pass.
  EnableAlign();
}

void TWinControl::AdjustClientRect(TRect&) {}

// Each docked child takes a strip off Rect, and alClient gets what is left. In a 200 by 100 area,
// an alTop child 20 high gets the full width, an alLeft child 50 wide then gets (0, 20) with
// height 80, and an alClient child ends up at (50, 20) sized 150 by 80. Within one alignment, list
// order decides who is nearer the edge.
void TWinControl::AlignControls(TControl*, TRect& Rect) {
  static constexpr TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign a : order) {
    // SetBounds can run handlers that change FControls, so the loop walks a copy to keep its
    // iterators valid.
    const std::vector<TControl*> children = FControls;
    for (TControl* c : children) {
      if (c->Align() != a || !(c->Visible() || IsDesigning())) continue;
      const int32_t w = std::max(0, Rect.Width());
      const int32_t h = std::max(0, Rect.Height());
      switch (a) {
        case alTop:
          c->SetBounds(Rect.Left, Rect.Top, w, c->Height());
          // The height is read back because SetBounds may have constrained it.
          Rect.Top += c->Height();
          break;
        case alBottom: {
          // The position depends on the final height, so the constraint is applied first. With
          // Rect.Bottom 100, height 20 and a minimum of 30, the top must be 70; computed from 20
          // it would be 80 and the child would stick out by 10.
          const int32_t ch = c->Constraints().ConstrainHeight(c->Height());
          c->SetBounds(Rect.Left, Rect.Bottom - ch, w, ch);
          Rect.Bottom -= c->Height();
          break;
        }
        case alLeft:
          c->SetBounds(Rect.Left, Rect.Top, c->Width(), h);
          Rect.Left += c->Width();
          break;
        case alRight: {
          const int32_t cw = c->Constraints().ConstrainWidth(c->Width());
          c->SetBounds(Rect.Right - cw, Rect.Top, cw, h);
          Rect.Right -= c->Width();
          break;
        }
        // Rect is not reduced, so several alClient children cover the same area.
        case alClient: c->SetBounds(Rect.Left, Rect.Top, w, h); break;
        default: break;
      }
    }
  }
}

void TWinControl::WMSize(TMessage& Message) {
  // Children are laid out before the base class runs OnResize, so the handler sees their new
  // bounds.
  Realign();
  TControl::WMSize(Message);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

// ---- the window ----

TWinControlBackend& TWinControl::Backend() {
  // Made on first use, because the virtual CreateBackend could not reach an override from the
  // constructor.
  if (!FBackend) FBackend = CreateBackend();
  return *FBackend;
}

std::unique_ptr<TWinControlBackend> TWinControl::CreateBackend() { return std::make_unique<TWinControlBackend>(*this); }

bool TWinControl::HandleAllocated() const { return FBackend && FBackend->HandleAllocated(); }

void TWinControl::HandleNeeded() {
  if (HandleAllocated()) return;
  if (!HasWidgetApplication()) throw Rtl::Exception(u"Cannot create a window: no QApplication is running");
  if (!IsTopLevel() && FParent && !FParent->HandleAllocated()) {
    FParent->HandleNeeded();
    // Creating the parent's window also creates those of its children, normally including this
    // one.
    if (HandleAllocated()) return;
  }
  CreateWnd();
}

void TWinControl::Show() {
  TControl::Show();
  // Without a Qt application the controls keep their state alone.
  if (HandleAllocated() || !HasWidgetApplication()) return;
  // A top-level control gets a window here only if it is a form; a child only once its parent has
  // one. Otherwise the child's window comes later, with the parent's.
  const bool seen = IsTopLevel() ? dynamic_cast<TCustomForm*>(this) != nullptr : FParent && FParent->HandleAllocated();
  if (seen) HandleNeeded();
}

void TWinControl::CreateWnd() {
  if (HandleAllocated()) return;
  TWinControlBackend* parent = (!IsTopLevel() && FParent) ? FParent->FBackend.get() : nullptr;
  Backend().CreateHandle(parent);
  // Children follow once this window exists, since each of them needs it as parent.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && !w->HandleAllocated()) w->CreateWnd();
}

void TWinControl::DestroyWnd() {
  // Child windows go first, so none is left attached to a destroyed parent.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  FBackend->DestroyHandle();
}

void TWinControl::DestroyHandle() {
  if (!HandleAllocated()) return;
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!HandleAllocated()) return;
  DestroyHandle();
  // DestroyHandle took the child windows too; CreateWnd builds the whole subtree again.
  HandleNeeded();
}

bool TWinControl::Focused() const { return FBackend && FBackend->Focused(); }

void TWinControl::SetFocus() {
  HandleNeeded();
  FBackend->SetFocus();
}

void TWinControl::BoundsChanged(bool, bool) {
  // Before the backend exists there is nothing to update; the control's own fields hold the state.
  if (FBackend) FBackend->BoundsChanged();
}

TPoint TWinControl::ClientOrigin() const {
  TPoint origin;
  // The backend's real screen position wins; the sum of Left and Top up the parent chain is the
  // fallback.
  if (FBackend && FBackend->ScreenOrigin(origin)) return origin;
  return TControl::ClientOrigin();
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  TControl::CMVisibleChanged(Message);
  if (FBackend) FBackend->VisibleChanged();
}

void TWinControl::FontChanged() {
  if (FBackend) FBackend->FontChanged();
  TControl::FontChanged();
}

void TWinControl::CursorChanged() {
  if (FBackend) FBackend->CursorChanged();
}

void TWinControl::EnabledChanged() {
  if (FBackend) FBackend->EnabledChanged();
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  if (FBackend) FBackend->ColorChanged();
}

void TWinControl::CaptionChanged() {
  TControl::CaptionChanged();
  if (FBackend) FBackend->CaptionChanged();
}

void TWinControl::PaintWindow(TCanvas& Canvas) {
  Canvas.Brush().SetColor(Color());
  Canvas.FillRect(ClientRect());
}

void TWinControl::Invalidate() {
  if (FBackend) FBackend->Invalidate();
}

void TWinControl::Repaint() {
  if (FBackend) FBackend->Repaint();
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(Rtl::TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TScreenCanvas>()) {}
TCustomControl::~TCustomControl() = default;
Rtl::String TCustomControl::ClassName() const { return u"TCustomControl"; }

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(TCanvas& Canvas) {
  TWinControl::PaintWindow(Canvas);
  FCanvas->Font().Assign(Font());
  FCanvas->Brush().SetColor(Color());
  // The canvas made in the constructor draws where the window paints.
  auto& own = static_cast<TScreenCanvas&>(*FCanvas);
  // Our own canvas draws on the window's painter just between BeginPaint and EndPaint, starting
  // after the base class has filled the background.
  own.BeginPaint(Canvas, Point(0, 0), Canvas.ClipRect());
  Paint();
  own.EndPaint();
}

}  // namespace Controls
