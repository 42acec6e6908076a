#pragma once
// A QApplication for the tests that need windows, created on first use so
// that the tests without one run without any window system.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace QxTest {

// Destroyed after the last test, before the program's static objects go,
// so that Qt gives back what it holds.
QApplication& App();

// Sends a real mouse event to w at local point (x, y).
inline void SendMouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  const QPointF local(x, y);
  QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace QxTest
