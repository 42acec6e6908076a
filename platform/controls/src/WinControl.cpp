// TWinControl: children, the align layout, and the lazily created window.
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include "WindowBridge.h"
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"
#include "rtl/Exception.h"

namespace Controls {

TWinControl::TWinControl(Rtl::TComponent* AOwner) : TControl(AOwner) {}

// The loop below ends because detaching a child takes it out of FControls. Destroying comes first
// so that AlignControl returns at once instead of laying out the remaining children after each
// removal.
TWinControl::~TWinControl() {
  Destroying();
  DropInversionSurface(this);
  // Children are detached, not freed: their owner frees them.
  while (!FControls.empty()) FControls.back()->SetParent(nullptr);
  DestroyHandle();
}

Rtl::String TWinControl::ClassName() const { return u"TWinControl"; }

// Walks up from c through its parents, so a control contains itself, and null is contained by
// nothing.
bool TWinControl::ContainsControl(const TControl* c) const {
  for (const TControl* p = c; p; p = p->Parent())
    if (p == this) return true;
  return false;
}

// Keeps the child's window in step with the parent's: a parent with a window adopts the child's or
// has one created, while a parent without one drops the child's, which CreateWnd makes again
// later.
void TWinControl::InsertControl(TControl* c) {
  FControls.push_back(c);
  c->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    if (FWidget) {
      if (w->FWidget) {
        w->FWidget->setParent(FWidget);
        // Qt's setParent moves a widget to (0, 0) and may hide it, so geometry and visibility must
        // be applied again.
        w->MirrorState();
      } else if (HasWidgetApplication()) {
        w->CreateWnd();
      }
    } else if (w->FWidget) {
      w->DestroyHandle();
    }
  }
  c->RequestAlign();
  Invalidate();
}

void TWinControl::RemoveControl(TControl* c) {
  if (GetCapture() == c) ReleaseCapture();
  const bool aligned = c->Align() != alNone && c->Visible();
  std::erase(FControls, c);
  c->FParent = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FWidget) {
    // Without a parent the window would become a top-level one.
    w->DestroyHandle();
  }
  if (aligned) Realign();
  Invalidate();
}

// A parent that is this control or lies inside it is silently ignored, as it would close the
// parent chain into a loop and ContainsControl would never end.
void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent && (AParent == this || ContainsControl(AParent))) return;
  TControl::SetParent(AParent);
}

void TWinControl::ChildOrderChanged() {
  if (FWidget) {
    // Raising every window in list order leaves the last control of FControls on top.
    for (TControl* c : FControls)
      if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FWidget) w->FWidget->raise();
  }
  Realign();
  Invalidate();
}

// ---- align layout ----

void TWinControl::DisableAlign() { ++FAlignLevel; }

// Only the call that brings the level back to 0 lays out, and only if a request was held back
// meanwhile; a surplus call does nothing.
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
  // Moving a child can request another align. With the level raised, such a request only sets
  // FAlignmentNeeded instead of re-entering the layout.
  DisableAlign();
  TRect r = ClientRect();
  AdjustClientRect(r);
  AlignControls(AControl, r);
  // Requests made by the children moved here are answered by this pass.
  FAlignmentNeeded = false;
  EnableAlign();
}

void TWinControl::AdjustClientRect(TRect&) {}

// Each aligned child cuts its strip off Rect, and the next gets what is left. In a 200x100 area,
// an alTop child 20 high and an alLeft one 50 wide leave alClient 150x80 at (50, 20). Several
// alClient children all get the same rectangle.
void TWinControl::AlignControls(TControl*, TRect& Rect) {
  static constexpr TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign a : order) {
    // The copy keeps the loop valid if SetBounds leads to a change of FControls.
    const std::vector<TControl*> children = FControls;
    for (TControl* c : children) {
      if (c->Align() != a || !(c->Visible() || IsDesigning())) continue;
      // Rect turns inside out when the children need more than there is: two alTop children of 20
      // in a height of 30 leave -10, which is passed on as 0.
      const int32_t w = std::max(0, Rect.Width());
      const int32_t h = std::max(0, Rect.Height());
      switch (a) {
        case alTop:
          c->SetBounds(Rect.Left, Rect.Top, w, c->Height());
          // The height is read again after SetBounds, which may have settled on another one than
          // was asked for.
          Rect.Top += c->Height();
          break;
        case alBottom: {
          // The top edge depends on the final height, so the constraint is applied beforehand.
          // With Bottom at 100, a height of 20 and a minimum of 30, the child goes to 70; placed
          // by its old height it would start at 80 and reach past the edge.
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
        case alClient: c->SetBounds(Rect.Left, Rect.Top, w, h); break;
        default: break;
      }
    }
  }
}

void TWinControl::WMSize(TMessage& Message) {
  Realign();
  TControl::WMSize(Message);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Must follow the base call: while IsLoading holds, Realign merely records the request.
  Realign();
}

// ---- the window ----

void TWinControl::HandleNeeded() {
  if (FWidget) return;
  if (!HasWidgetApplication()) throw Rtl::Exception(u"Cannot create a window: no QApplication is running");
  if (!IsTopLevel() && FParent && !FParent->HandleAllocated()) {
    FParent->HandleNeeded();
    // The parent's CreateWnd also creates its children's windows, normally including this one.
    if (FWidget) return;
  }
  CreateWnd();
}

void TWinControl::Show() {
  TControl::Show();
  // Without a Qt application the controls keep their state alone.
  if (FWidget || !HasWidgetApplication()) return;
  // A top-level control gets a window here only if it is a form. A child waits until its parent
  // has one, and is then created by the parent's CreateWnd.
  const bool seen = IsTopLevel() ? dynamic_cast<TCustomForm*>(this) != nullptr : FParent && FParent->FWidget;
  if (seen) HandleNeeded();
}

QWidget* TWinControl::Handle() {
  HandleNeeded();
  return FWidget;
}

QWidget* TWinControl::CreateWindowHandle(QWidget* ParentWidget) { return new TControlWidget(this, ParentWidget); }

QWidget* TWinControl::InputWidget() { return FWidget; }

// FWidget is set before the children are visited, because each child looks up its parent's FWidget
// to place its own window. The bridge also comes after it, since InputWidget returns FWidget by
// default.
void TWinControl::CreateWnd() {
  if (FWidget) return;
  QWidget* parentWidget = (!IsTopLevel() && FParent) ? FParent->FWidget : nullptr;
  FWidget = CreateWindowHandle(parentWidget);
  FBridge = std::make_unique<TWindowBridge>(this, FWidget, InputWidget());
  MirrorState();
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && !w->FWidget) w->CreateWnd();
}

// Brings a new or reparented widget up to the state the control kept while it had no window.
// Visibility comes last, so that a window appears with its final geometry, font and title.
void TWinControl::MirrorState() {
  if (!FWidget) return;
  FWidget->setGeometry(Left(), Top(), Width(), Height());
  FWidget->setEnabled(Enabled());
  FWidget->setFont(ToQFont(Font()));
  if (Cursor() != crDefault) FWidget->setCursor(ToCursorShape(Cursor()));
  else FWidget->unsetCursor();
  if (FWidget->isWindow()) FWidget->setWindowTitle(ToQtString(Caption()));
  MirrorVisibility();
}

void TWinControl::MirrorVisibility() {
  if (!FWidget) return;
  // A top-level window shows only for a visible form; others are never shown
  // on their own (they can still be rendered).
  if (!FWidget->isWindow() || dynamic_cast<TCustomForm*>(this)) FWidget->setVisible(Visible());
}

// Deleting a QWidget deletes its child widgets too, so the children give up theirs first;
// otherwise their FWidget would dangle.
void TWinControl::DestroyWnd() {
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  FBridge.reset();
  QWidget* w = FWidget;
  // Cleared before the delete, so that anything called back while the widget is dying finds no
  // window.
  FWidget = nullptr;
  delete w;
}

void TWinControl::DestroyHandle() {
  if (!FWidget) return;
  DestroyWnd();
}

// The children's windows go with this one and come back through CreateWnd. A control that has no
// window yet is left without one.
void TWinControl::RecreateWnd() {
  if (!FWidget) return;
  DestroyHandle();
  HandleNeeded();
}

bool TWinControl::Focused() const { return FWidget && FWidget->hasFocus(); }

// HandleNeeded either leaves a window or raises, so FWidget needs no test here.
void TWinControl::SetFocus() {
  HandleNeeded();
  FWidget->setFocus();
}

void TWinControl::BoundsChanged(bool, bool) {
  if (FWidget) FWidget->setGeometry(Left(), Top(), Width(), Height());
}

TPoint TWinControl::ClientOrigin() const {
  if (FWidget) return FromQPoint(FWidget->mapToGlobal(QPoint(0, 0)));
  return TControl::ClientOrigin();
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  TControl::CMVisibleChanged(Message);
  MirrorVisibility();
}

void TWinControl::FontChanged() {
  if (FWidget) FWidget->setFont(ToQFont(Font()));
  TControl::FontChanged();
}

void TWinControl::CursorChanged() {
  if (!FWidget) return;
  if (Cursor() != crDefault) FWidget->setCursor(ToCursorShape(Cursor()));
  else FWidget->unsetCursor();
}

void TWinControl::EnabledChanged() {
  if (FWidget) FWidget->setEnabled(Enabled());
}

void TWinControl::PaintWindow(TCanvas& Canvas) {
  Canvas.Brush().SetColor(Color());
  Canvas.FillRect(ClientRect());
}

// Qt's update only schedules a paint and merges repeated requests, whereas repaint below paints
// before it returns.
void TWinControl::Invalidate() {
  if (FWidget) FWidget->update();
}

void TWinControl::Repaint() {
  if (FWidget) FWidget->repaint();
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(Rtl::TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TScreenCanvas>()) {}
TCustomControl::~TCustomControl() = default;
Rtl::String TCustomControl::ClassName() const { return u"TCustomControl"; }

void TCustomControl::Paint() {}

// Fills the background, then lends the window's canvas to FCanvas for the length of Paint. Font
// and brush colour are set anew each time, so what an earlier Paint chose for them does not carry
// over.
void TCustomControl::PaintWindow(TCanvas& Canvas) {
  TWinControl::PaintWindow(Canvas);
  FCanvas->Font().Assign(Font());
  FCanvas->Brush().SetColor(Color());
  // The canvas made in the constructor draws where the window paints.
  auto& own = static_cast<TScreenCanvas&>(*FCanvas);
  own.BeginPaint(Canvas, Point(0, 0), Canvas.ClipRect());
  Paint();
  own.EndPaint();
}

}  // namespace Controls
