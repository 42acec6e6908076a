/*
 * Turns Qt's events on a control's window into messages and property changes of the control, and
 * paints plain widgets through it. TWindowBridge filters the events of the outer widget and of the
 * input widget, which may be the same; mouse events go from eventFilter through DeliverMouse to
 * the control that holds the capture, or else to the one named in the widget's qxControl property.
 * The bridge does not own the widgets: it holds them by QPointer, and its destructor takes the
 * filters off those that still exist.
 */
#include "backends/WindowBridge.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"

namespace Controls {

TControlWidget::TControlWidget(TWinControl* control, QWidget* parent) : QWidget(parent), FControl(control) {}

void TControlWidget::paintEvent(QPaintEvent* event) { TWindowBridge::PaintControl(FControl, this, event->rect()); }

TWindowBridge::TWindowBridge(TWinControlBackend& backend)
    : FControl(&backend.Control()), FWidget(backend.Widget()), FInput(backend.InputWidget()) {
  QWidget* widget = FWidget.data();
  QWidget* input = FInput.data();
  widget->installEventFilter(this);
  if (input && input != widget) input->installEventFilter(this);
  // Without tracking, Qt reports moves only while a button is down, and the control would miss the
  // pointer passing over it.
  if (input) input->setMouseTracking(true);
  widget->setProperty("qxControl", QVariant::fromValue(static_cast<void*>(FControl)));
  if (input) input->setProperty("qxControl", QVariant::fromValue(static_cast<void*>(FControl)));
  // A window deleted by Qt (with its parent widget) leaves the control without one.
  QObject::connect(widget, &QObject::destroyed, this, [&backend] { backend.FWidget = nullptr; });
}

TWindowBridge::~TWindowBridge() {
  if (FWidget) FWidget->removeEventFilter(this);
  if (FInput) FInput->removeEventFilter(this);
}

TWinControl* ControlOfWidget(const QWidget* w) {
  if (!w) return nullptr;
  const QVariant v = w->property("qxControl");
  return v.isValid() ? static_cast<TWinControl*>(v.value<void*>()) : nullptr;
}

void TWindowBridge::PaintControl(TWinControl* control, QWidget* widget, const QRect& area) {
  QPainter painter(widget);
  TScreenCanvas canvas(painter, FromQRect(area));
  TWinControlBackend::PaintWindow(*control, canvas);
}

void SendSetCursor(TControl* control, QWidget* widget) {
  // The previous target is put back, so a WM_SETCURSOR sent from within another leaves the outer
  // one's target in place.
  QWidget* before = CursorTarget();
  SetCursorTarget(widget);
  control->Perform(WM_SETCURSOR, reinterpret_cast<intptr_t>(control), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
  SetCursorTarget(before);
}

bool TWindowBridge::DeliverMouse(QWidget* w, QEvent* event) {
  auto* me = static_cast<QMouseEvent*>(event);
  const QPoint global = me->globalPosition().toPoint();
  NoteCursorPos(global);
  // The capture comes first, so a drag that leaves its control still reaches it; the position is
  // then converted to that control's client area, not to w's.
  TControl* target = GetCapture();
  if (!target) target = ControlOfWidget(w);
  if (!target) return false;
  const TPoint p = target->ScreenToClient(FromQPoint(global));
  const intptr_t keys = MouseKeys(me->buttons(), me->modifiers());
  const intptr_t lparam = MakeLParam(p.X, p.Y);
  if (event->type() == QEvent::MouseMove) {
    if (!GetCapture()) SendSetCursor(target, w);
    target->Perform(WM_MOUSEMOVE, keys, lparam);
    return true;
  }
  const uint32_t msg = MouseMessage(event->type(), me->button());
  if (msg == 0) return false;
  target->Perform(msg, keys, lparam);
  return true;
}

bool TWindowBridge::eventFilter(QObject* watched, QEvent* event) {
  // Own plain widgets take the mouse entirely; widgets of their own kind
  // (editors, lists) keep their behaviour and the control hears of it too.
  const bool plain = dynamic_cast<TControlWidget*>(FWidget.data()) != nullptr;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      if (watched == FInput) {
        // A handler may free the control, its window and this bridge: the
        // event then ends here, before Qt looks at the window again.
        const QPointer<QObject> window = watched;
        const bool done = DeliverMouse(FInput, event);
        if (!window) return true;
        return done && plain;
      }
      break;
    case QEvent::Enter:
      if (watched == FInput && !GetCapture()) SendSetCursor(FControl, FInput);
      break;
    case QEvent::Resize:
    case QEvent::Move:
      if (watched == FWidget && FWidget->isWindow()) {
        const QRect g = FWidget->geometry();
        // A change that BoundsChanged made itself arrives here with equal bounds and is dropped,
        // which avoids a loop; a differing one, as when the user drags the frame, is written to
        // the control.
        if (FromQRect(g) != FControl->BoundsRect()) FControl->SetBounds(g.x(), g.y(), g.width(), g.height());
      }
      break;
    case QEvent::Close:
      // The control becomes invisible but is not destroyed; the event is not consumed, so Qt goes
      // on with closing.
      if (watched == FWidget && FWidget->isWindow()) FControl->SetVisible(false);
      break;
    default: break;
  }
  return false;
}

}  // namespace Controls
