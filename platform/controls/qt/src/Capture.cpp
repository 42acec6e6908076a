// The mouse capture. While a control holds it, an application-wide event
// filter sends every mouse event to that control and turns Escape into
// WM_CANCELMODE.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include "backends/WindowBridge.h"
#include "controls/QtBridge.h"

namespace Controls {

namespace {

TControl* gCapture = nullptr;
QPoint gCursorPos;
bool gCursorPosKnown = false;

class TCaptureFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!gCapture) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        auto* w = qobject_cast<QWidget*>(watched);
        // Each event reaches the filter once per widget it passes; take it
        // at the first widget only.
        if (!w) return false;
        // The holder's own window hears it through its own filter, which
        // leaves editors and lists their usual handling of the mouse.
        if (ControlOfWidget(w) == gCapture) return false;
        return TWindowBridge::DeliverMouse(w, event);
      }
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
          TControl* holder = gCapture;
          holder->Perform(WM_CANCELMODE);
          if (gCapture == holder) ReleaseCapture();
          return true;
        }
        return false;
      default: return false;
    }
  }
};

TCaptureFilter* Filter() {
  static TCaptureFilter* filter = nullptr;
  if (!filter && QCoreApplication::instance()) {
    // Owned by the application, so it goes when the application does.
    filter = new TCaptureFilter(QCoreApplication::instance());
    QObject::connect(filter, &QObject::destroyed, [] { filter = nullptr; });
  }
  return filter;
}

void InstallFilter(bool on) {
  if (!HasWidgetApplication()) return;
  TCaptureFilter* f = Filter();
  if (!f) return;
  QCoreApplication::instance()->removeEventFilter(f);
  if (on) QCoreApplication::instance()->installEventFilter(f);
}

}  // namespace

void SetCapture(TControl* Control) {
  if (Control == gCapture) return;
  TControl* previous = gCapture;
  gCapture = Control;
  InstallFilter(gCapture != nullptr);
  // The window that lost the capture abandons what it was doing.
  if (previous) previous->Perform(WM_CANCELMODE);
}

void ReleaseCapture() {
  gCapture = nullptr;
  InstallFilter(false);
}

TControl* GetCapture() { return gCapture; }

void NoteCursorPos(const QPoint& globalPos) {
  gCursorPos = globalPos;
  gCursorPosKnown = true;
}

TPoint GetCursorPos() {
  if (gCursorPosKnown) return FromQPoint(gCursorPos);
  if (HasGuiApplication()) return FromQPoint(QCursor::pos());
  return TPoint{};
}

}  // namespace Controls
