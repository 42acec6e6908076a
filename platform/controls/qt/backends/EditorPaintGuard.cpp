// Paint requests that arrive while an editor paints. A memo's painter may
// let the application process its messages in the middle of a paint; a
// paint of the same window started from there would paint into the paint
// under way. Such requests are held back and delivered once it has ended.
#include "backends/EditorPaintGuard.h"
#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace Controls {

namespace {

class TPaintDeferrer : public QObject {
public:
  struct TDeferred {
    QPointer<QWidget> Target;
    QEvent::Type Type;
    QRegion Region;
  };

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Paint && type != QEvent::UpdateRequest && type != QEvent::UpdateLater) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !Guarded(w)) return false;
    QRegion region;
    if (type == QEvent::Paint) region = static_cast<QPaintEvent*>(event)->region();
    Deferred.push_back({w, type, region});
    return true;
  }

  bool Guarded(const QWidget* w) const {
    return std::any_of(Windows.begin(), Windows.end(), [w](const QPointer<QWidget>& win) {
      return win && (win == w || win->isAncestorOf(w) || win->window() == w);
    });
  }

  std::vector<QPointer<QWidget>> Windows;
  std::vector<TDeferred> Deferred;
};

TPaintDeferrer* gDeferrer = nullptr;

void Deliver(const std::vector<TPaintDeferrer::TDeferred>& deferred) {
  for (const TPaintDeferrer::TDeferred& d : deferred) {
    if (!d.Target) continue;
    switch (d.Type) {
      case QEvent::Paint: d.Target->update(d.Region); break;
      case QEvent::UpdateLater: d.Target->update(); break;
      default: QCoreApplication::postEvent(d.Target, new QEvent(QEvent::UpdateRequest)); break;
    }
  }
}

}  // namespace

TEditorPaintGuard::TEditorPaintGuard(QWidget* window) {
  if (!gDeferrer) {
    gDeferrer = new TPaintDeferrer;
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(gDeferrer);
  }
  gDeferrer->Windows.push_back(window);
}

TEditorPaintGuard::~TEditorPaintGuard() {
  gDeferrer->Windows.pop_back();
  if (!gDeferrer->Windows.empty()) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(gDeferrer);
  const std::vector<TPaintDeferrer::TDeferred> deferred = std::move(gDeferrer->Deferred);
  delete gDeferrer;
  gDeferrer = nullptr;
  Deliver(deferred);
}

bool TEditorPaintGuard::UnderWay() { return gDeferrer != nullptr; }

}  // namespace Controls
