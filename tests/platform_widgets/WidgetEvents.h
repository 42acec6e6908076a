/*
 * Builds press and release pairs and hands them straight to a widget. sendEvent returns after the
 * widget has handled the event, so the events can live on the stack and a test can check results
 * at once.
 */
#pragma once
// Real input events sent to offscreen widgets.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace QxTest {

inline void Click(QWidget* w, int x, int y) {
  const QPointF local(x, y);
  QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  // No button is still held once the left one is up.
  QMouseEvent release(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

inline void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

inline void Type(QWidget* w, const QString& text) {
  // Key code 0 leaves the text as the only input.
  for (QChar c : text) Key(w, 0, QString(c));
}

}  // namespace QxTest
