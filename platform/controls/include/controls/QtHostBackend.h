#pragma once
// For Qt host programs that add a control kind of their own, and for the
// platform's own kinds: the window side of a windowed control. One backend
// class per kind of control: it makes the widget when the window is first
// needed, mirrors the control's state into it and forwards the widget's
// events to the control. Every operation does nothing while there is no
// widget, so the control can call its backend at any time.
//
// A new kind derives its control from TWinControl (or a descendant) with
//   std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;
// and its backend from TWinControlBackend: CreateWidget makes the widget,
// the virtual ...Changed operations mirror what the base does not, and the
// widget's own signals report to the control. Like QtHost.h, this header
// names Qt types; a program that includes it links Qt6::Widgets itself.
#include <QWidget>
#include <memory>
#include "controls/Controls.h"

namespace Controls {

class TWindowBridge;

// Held while a widget's own code (a signal it emits in the middle of its
// key or mouse handling) runs the control: a handler there may free the
// control, and a window destroyed meanwhile is only hidden, cut off from the
// control and deleted once the event loop runs again, after that code has
// returned. Backends hold one in each of their signal handlers.
class TWidgetCallScope {
public:
  TWidgetCallScope();
  ~TWidgetCallScope();
  TWidgetCallScope(const TWidgetCallScope&) = delete;
  TWidgetCallScope& operator=(const TWidgetCallScope&) = delete;
  static bool Active();
};

class TWinControlBackend {
public:
  explicit TWinControlBackend(TWinControl& control);
  virtual ~TWinControlBackend();
  TWinControlBackend(const TWinControlBackend&) = delete;
  TWinControlBackend& operator=(const TWinControlBackend&) = delete;

  // The backend of a control, or null when it never needed one.
  static TWinControlBackend* Of(const TWinControl& control) { return control.FBackend.get(); }

  TWinControl& Control() const { return FControl; }
  // The window, or null while there is none.
  QWidget* Widget() const { return FWidget; }
  bool HandleAllocated() const { return FWidget != nullptr; }
  // Mouse input arrives on this widget (a viewport for scroll areas).
  virtual QWidget* InputWidget() const { return FWidget; }

  // Makes the window as a child of parent's window (top-level without one),
  // hooks its events to the control and mirrors the control's state.
  void CreateHandle(TWinControlBackend* parent);
  void DestroyHandle();
  // Moves the window under parent's window.
  void SetParentHandle(TWinControlBackend& parent);

  // The whole state, then one property at a time.
  void MirrorState();
  void BoundsChanged();
  void VisibleChanged();
  virtual void EnabledChanged();
  virtual void FontChanged();
  void CursorChanged();
  virtual void ColorChanged() {}
  virtual void CaptionChanged();

  virtual void Invalidate();
  virtual void Repaint();
  void BringToFront();
  bool Focused() const;
  void SetFocus();
  // The window's top left corner on the screen; false without a window.
  bool ScreenOrigin(TPoint& origin) const;

  // What a widget's paint event does: the control paints its client area.
  static void PaintWindow(TWinControl& control, TCanvas& canvas) { control.PaintWindow(canvas); }

protected:
  // Makes the widget; the base makes a plain one that paints through the
  // control's PaintWindow and hands it every mouse event.
  virtual QWidget* CreateWidget(QWidget* parent);
  // The widget is made and mirrors the state (the control's CreateWnd has
  // not finished yet).
  virtual void WidgetCreated() {}
  // The widget is about to go.
  virtual void WidgetDestroying() {}

private:
  friend class TWindowBridge;
  TWinControl& FControl;
  QWidget* FWidget = nullptr;
  std::unique_ptr<TWindowBridge> FBridge;
};

}  // namespace Controls
