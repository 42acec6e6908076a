// The screen: the application-wide cursor, the cursor table, pixel density.
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include "controls/QtBridge.h"

namespace Controls {

namespace {
// A QPointer turns null when its widget is deleted, so SetCursor then merely records the shape.
QPointer<QWidget> gCursorTarget;
HCURSOR gLastCursor = Qt::ArrowCursor;
bool gOverrideSet = false;
}  // namespace

TScreen* Screen() {
  static TScreen screen;
  return &screen;
}

void TScreen::SetCursor(TCursor v) {
  if (v == FCursor) return;
  FCursor = v;
  if (!HasGuiApplication()) return;
  // Qt keeps override cursors on a stack. Popping our previous entry before pushing the next keeps
  // at most one of ours there; going from one busy shape to another and then to crDefault leaves
  // the stack as it was found.
  if (gOverrideSet) {
    QGuiApplication::restoreOverrideCursor();
    gOverrideSet = false;
  }
  if (FCursor != crDefault) {
    QGuiApplication::setOverrideCursor(QCursor(ToCursorShape(FCursor)));
    gOverrideSet = true;
  }
}

HCURSOR TScreen::Cursors(TCursor Index) const { return static_cast<HCURSOR>(ToCursorShape(Index)); }

// Qt reports a fractional density, rounded here to the nearest integer: 95.6 gives 96. Without a
// screen the answer is 96.
int32_t TScreen::PixelsPerInch() const {
  if (HasGuiApplication() && QGuiApplication::primaryScreen())
    return static_cast<int32_t>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
  return 96;
}

int32_t TScreen::Width() const {
  if (HasGuiApplication() && QGuiApplication::primaryScreen()) return QGuiApplication::primaryScreen()->size().width();
  return 0;
}

int32_t TScreen::Height() const {
  if (HasGuiApplication() && QGuiApplication::primaryScreen())
    return QGuiApplication::primaryScreen()->size().height();
  return 0;
}

void SetCursorTarget(QWidget* w) { gCursorTarget = w; }
QWidget* CursorTarget() { return gCursorTarget.data(); }

void SetCursor(HCURSOR Cursor) {
  // Recorded even when no widget is the target, so GetCursor returns the last shape asked for.
  gLastCursor = Cursor;
  if (gCursorTarget) gCursorTarget->setCursor(QCursor(HCursorToShape(Cursor)));
}

HCURSOR GetCursor() { return gLastCursor; }

}  // namespace Controls
