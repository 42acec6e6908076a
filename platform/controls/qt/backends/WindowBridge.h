#pragma once
// The event side of the base backend: the plain widget that paints through
// the control, and the event filter that turns Qt's events into the
// control's messages.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include "controls/QtHostBackend.h"

namespace Controls {

class TControlWidget : public QWidget {
public:
  TControlWidget(TWinControl* control, QWidget* parent);
  TWinControl* Control() const { return FControl; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  TWinControl* FControl;
};

class TWindowBridge : public QObject {
public:
  // Watches the backend's widget and its input widget.
  explicit TWindowBridge(TWinControlBackend& backend);
  ~TWindowBridge() override;
  static void PaintControl(TWinControl* control, QWidget* widget, const QRect& area);
  // Sends a mouse event of w to the control that should receive it; true
  // when it was delivered.
  static bool DeliverMouse(QWidget* w, QEvent* event);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TWinControl* FControl;
  QPointer<QWidget> FWidget;
  QPointer<QWidget> FInput;
};

// Sends WM_SETCURSOR to control for the pointer over it.
void SendSetCursor(TControl* control, QWidget* widget);

}  // namespace Controls
