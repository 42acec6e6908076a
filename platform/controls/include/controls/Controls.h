#pragma once
// TControl and TWinControl: controls that keep their own geometry, layout
// and state, and mirror it into a window created on demand.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "controls/Graphics.h"
#include "controls/Types.h"
#include "rtl/Component.h"
#include "rtl/Object.h"

namespace Controls {

class TControl;
class TWinControl;
// The window side of a windowed control: made by the platform's toolkit code,
// opaque to everything else.
class TWinControlBackend;

class TSizeConstraints {
public:
  explicit TSizeConstraints(TControl* control) : FControl(control) {}
  int32_t MinWidth() const { return FMinWidth; }
  int32_t MinHeight() const { return FMinHeight; }
  int32_t MaxWidth() const { return FMaxWidth; }
  int32_t MaxHeight() const { return FMaxHeight; }
  // 0 means no limit. A change is applied to the control's size at once.
  void SetMinWidth(int32_t v);
  void SetMinHeight(int32_t v);
  void SetMaxWidth(int32_t v);
  void SetMaxHeight(int32_t v);
  int32_t ConstrainWidth(int32_t w) const;
  int32_t ConstrainHeight(int32_t h) const;

private:
  void SetLimit(int32_t& field, int32_t v);
  void Changed();
  TControl* FControl;
  int32_t FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// Watches the messages a control handles (see TControl::AddMessageObserver).
// Before: may set Handled to keep the control from handling the message.
// After: runs once the control has handled it.
using TMessageObserver = std::function<void(TMessage& Msg, bool& Handled)>;

class TControl : public Rtl::TComponent {
public:
  explicit TControl(Rtl::TComponent* AOwner);
  ~TControl() override;
  Rtl::String ClassName() const override;

  // Geometry, in the parent's client coordinates.
  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetLeft(int32_t v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int32_t v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int32_t v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int32_t v) { SetBounds(FLeft, FTop, FWidth, v); }
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // Applies the constraints; a size change sends WM_SIZE; the parent then
  // lays its aligned children out again.
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  virtual int32_t ClientWidth() const { return FWidth; }
  virtual int32_t ClientHeight() const { return FHeight; }
  void SetClientWidth(int32_t v) { SetWidth(Width() - ClientWidth() + v); }
  void SetClientHeight(int32_t v) { SetHeight(Height() - ClientHeight() + v); }
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  TPoint ClientToScreen(const TPoint& p) const;
  TPoint ScreenToClient(const TPoint& p) const;
  // Where the control lies in the coordinates of an ancestor (or of the top).
  virtual TPoint ClientOrigin() const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign v);
  TSizeConstraints& Constraints() { return FConstraints; }
  const TSizeConstraints& Constraints() const { return FConstraints; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  // Visible; a control with a window to be seen also gets it now.
  virtual void Show();
  void Hide() { SetVisible(false); }
  // Visible, and every parent up to a top-level window visible too.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v);

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor v);
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  const Rtl::String& Caption() const { return FCaption; }
  void SetCaption(const Rtl::String& v);
  void SetName(const Rtl::String& value) override;

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle v) { FControlStyle = v; }

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);

  // Sends a message to the control's handlers (and to its observers).
  intptr_t Perform(uint32_t Msg, intptr_t WParam = 0, intptr_t LParam = 0);
  virtual void WndProc(TMessage& Message);
  // Returns an id for RemoveMessageObserver.
  int32_t AddMessageObserver(TMessageObserver before, TMessageObserver after);
  void RemoveMessageObserver(int32_t id);

  // Repaint requests; they do nothing while there is no window.
  virtual void Invalidate();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void Update();

  bool MouseCapture() const;
  void SetMouseCapture(bool v);
  void BringToFront();
  void SendToBack();

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;

  // Asks the parent to lay its aligned children out again.
  virtual void RequestAlign();

  // True for as long as the control exists. A host's handler may free the
  // control that called it; code that goes on with the control after calling
  // a handler keeps a copy from before the call and stops once it reads false.
  std::shared_ptr<const bool> AliveFlag() const { return FAlive; }

  // Message handlers, reached through WndProc.
  virtual void WMSize(TMessage& Message);
  virtual void WMCancelMode(TMessage& Message);
  virtual void WMSetCursor(TMessage& Message);
  virtual void CMVisibleChanged(TMessage& Message);
  virtual void CMEnabledChanged(TMessage& Message);

  // The mouse handlers; the base versions fire OnMouseDown/Move/Up.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void Click();
  virtual void DblClick();

protected:
  virtual void Resize();
  virtual void Dispatch(TMessage& Message);
  // Called after the bounds changed (the window mirrors them here).
  virtual void BoundsChanged(bool moved, bool resized);
  virtual void VisibleChanging() {}
  virtual void CursorChanged() {}
  virtual void ColorChanged();
  virtual void FontChanged();
  virtual void CaptionChanged();
  virtual void EnabledChanged() {}
  void Loaded() override;

private:
  void HandleMouseMessage(TMessage& Message);
  friend class TWinControl;

  int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TSizeConstraints FConstraints;
  bool FVisible = true;
  bool FEnabled = true;
  TCursor FCursor = crDefault;
  TColor FColor = Rtl::clBtnFace;
  TFont FFont;
  Rtl::String FCaption;
  TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  TWinControl* FParent = nullptr;
  bool FClickPending = false;
  struct TObserver {
    int32_t Id;
    TMessageObserver Before, After;
  };
  std::vector<TObserver> FObservers;
  int32_t FNextObserverId = 1;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// A control with a window and child controls. The window is created when
// first needed; until then, and always, every property is kept here, and the
// control's backend mirrors it into the window.
class TWinControl : public TControl {
public:
  explicit TWinControl(Rtl::TComponent* AOwner);
  ~TWinControl() override;
  Rtl::String ClassName() const override;

  int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
  TControl* Controls(int32_t i) const { return FControls.at(static_cast<size_t>(i)); }
  bool ContainsControl(const TControl* c) const;

  // Layout of the aligned children: alTop, alBottom, alLeft, alRight, then
  // alClient, each in child order, within the client rectangle.
  void DisableAlign();
  // The outermost EnableAlign lays the children out if a request came meanwhile.
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void Realign();
  // AControl: the child that asked (or null).
  void AlignControl(TControl* AControl);

  // The window.
  bool HandleAllocated() const;
  // Creates the window (and those of the children); needs a running widget
  // application.
  void HandleNeeded();
  void RecreateWnd();
  void DestroyHandle();
  bool Focused() const;
  void SetFocus();

  void SetParent(TWinControl* AParent) override;
  // Makes the window if it was never made: for a form of its own, or on a
  // parent that has its window (a control of a windowless parent gets its
  // window with the parent's).
  void Show() override;
  void Invalidate() override;
  void Repaint() override;
  void WMSize(TMessage& Message) override;
  TPoint ClientOrigin() const override;

  // The window side of the control, made through CreateBackend on first use
  // and kept for the control's life (the window itself comes and goes).
  TWinControlBackend& Backend();

protected:
  friend class TControl;
  friend class TWinControlBackend;
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  // The part of the client rectangle that aligned children share.
  virtual void AdjustClientRect(TRect& Rect);
  // Creates the window: the backend makes it and mirrors the state, then the
  // children's windows follow. Descendants finish their set-up after the base
  // call; it runs again each time the window is re-created.
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // The backend of this kind of control; the base gives a plain window that
  // paints through PaintWindow. Defined by the platform's toolkit code.
  virtual std::unique_ptr<TWinControlBackend> CreateBackend();
  // Paints the window's client area; the base fills it with Color.
  virtual void PaintWindow(TCanvas& Canvas);
  void BoundsChanged(bool moved, bool resized) override;
  void CMVisibleChanged(TMessage& Message) override;
  void CursorChanged() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void ColorChanged() override;
  void CaptionChanged() override;
  void Loaded() override;
  // The window is top-level (a form, or a control without parent).
  virtual bool IsTopLevel() const { return FParent == nullptr; }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);

private:
  void ChildOrderChanged();
  std::vector<TControl*> FControls;
  int32_t FAlignLevel = 0;
  bool FAlignmentNeeded = false;
  std::unique_ptr<TWinControlBackend> FBackend;
};

// A windowed control that paints itself on its Canvas in Paint.
class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(Rtl::TComponent* AOwner);
  ~TCustomControl() override;
  Rtl::String ClassName() const override;
  TCanvas& Canvas() { return *FCanvas; }
  virtual void Paint();

protected:
  void PaintWindow(TCanvas& Canvas) override;

private:
  std::unique_ptr<TCanvas> FCanvas;
};

// The mouse capture: while a control holds it, every mouse message goes to
// that control. Taking the capture away from a holder sends it WM_CANCELMODE,
// as does Escape while it holds the capture.
void SetCapture(TControl* Control);
void ReleaseCapture();
TControl* GetCapture();

// The pointer position on the screen (the last one the windows saw).
TPoint GetCursorPos();

// A drawing surface over a control's parent, clipped to the parent and not
// to the control, in the control's own coordinates: drag previews. Every
// drawing inverts pixels, so drawing the same rectangle twice removes it;
// the surface is cleared again when the object is destroyed.
class TInvertingDC {
public:
  explicit TInvertingDC(TControl& control);
  ~TInvertingDC();
  TInvertingDC(const TInvertingDC&) = delete;
  TInvertingDC& operator=(const TInvertingDC&) = delete;
  // Inverts the rectangle (X, Y, Width, Height) given in control coordinates.
  void PatInvert(int32_t X, int32_t Y, int32_t Width, int32_t Height);
  // Rectangles inverted now, in the surface's (parent client) coordinates.
  std::vector<TRect> InvertedRects() const;

private:
  friend void DropInversionSurface(TWinControl* surface);
  TWinControl* FSurface;
  TPoint FOrigin;
  std::vector<TRect> FToggled;
};
using TLineDC = TInvertingDC;
// Called by a control that is destroyed: its live DCs draw nothing further.
void DropInversionSurface(TWinControl* surface);

// What is inverted over a control's client area right now (parent client
// coordinates), from every live TInvertingDC on it.
std::vector<TRect> InvertedArea(const TWinControl& surface);

// The standard names of TAlign, for published properties.
const std::vector<std::string>& AlignNames();

}  // namespace Controls
