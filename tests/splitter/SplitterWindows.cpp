/*
 * Sends Qt mouse and key events straight to the widget behind a control, so input takes the Qt
 * route instead of Perform. The mouse helpers share SendMouse and differ in the event type and
 * button state they pass. Delivery is synchronous, so the effects can be checked as soon as a call
 * returns.
 */
#include "SplitterWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include "controls/QtBridge.h"

#include "QtTestApp.h"

namespace SplitterTest {

void EnsureApplication() { QxTest::App(); }

namespace {

void SendMouse(Controls::TWinControl& c, QEvent::Type type, int32_t x, int32_t y, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  // Qt wants the global position too, so it is derived from the control's place on screen.
  const Controls::TPoint global = c.ClientToScreen(Controls::Point(x, y));
  QMouseEvent event(type, QPointF(x, y), QPointF(global.X, global.Y), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(c), &event);
}

}  // namespace

void SendPress(Controls::TWinControl& c, int32_t x, int32_t y, Qt::MouseButton button) {
  // In a Qt press event the held buttons already include the one going down.
  SendMouse(c, QEvent::MouseButtonPress, x, y, button, button);
}

void SendMove(Controls::TWinControl& c, int32_t x, int32_t y, Qt::MouseButtons held) {
  // A Qt move names no causing button; a drag shows in the held buttons alone.
  SendMouse(c, QEvent::MouseMove, x, y, Qt::NoButton, held);
}

void SendRelease(Controls::TWinControl& c, int32_t x, int32_t y, Qt::MouseButton button, Qt::MouseButtons stillHeld) {
  SendMouse(c, QEvent::MouseButtonRelease, x, y, button, stillHeld);
}

void SendKey(Controls::TWinControl& c, Qt::Key key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(c), &event);
}

}  // namespace SplitterTest
