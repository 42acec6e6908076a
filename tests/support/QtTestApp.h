#pragma once
// The QApplication of a test program: made on first use (offscreen unless
// QT_QPA_PLATFORM says otherwise), so that tests without windows run without
// a window system, and destroyed after the last test, before the program's
// static objects go, so that Qt gives back what it holds.
#include <QApplication>

namespace QxTest {

QApplication& App();

}  // namespace QxTest
