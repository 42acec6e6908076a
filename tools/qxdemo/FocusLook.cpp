/*
 * Marks the focused control with an overlay and sets the path of the Tab key. Each ring is a child
 * widget laid over its target: the application's focusChanged signal shows or hides it, and an
 * event filter on the target keeps its size in step.
 */
#include "FocusLook.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include "controls/Controls.h"
#include "controls/QtHost.h"

namespace QxDemo {

namespace {

// A frame over the edge of its target, transparent to the pointer.
class TFocusRing : public QWidget {
public:
  explicit TFocusRing(QWidget* target) : QWidget(target), FTarget(target) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
    // The signal tells of later changes, so a target that has the focus already is handled here.
    Follow(QApplication::focusWidget());
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) setGeometry(FTarget->rect());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    // The pen is centred on the line, so one pixel in keeps all of it visible: on a width of 100
    // it covers 0 to 2 and 98 to 100.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }

private:
  void Follow(QWidget* now) {
    // now is null when no widget of the application has the focus; the ring is hidden then.
    const bool focused = now && (now == FTarget || FTarget->isAncestorOf(now));
    if (focused) {
      setGeometry(FTarget->rect());
      raise();
    }
    setVisible(focused);
  }
  QPointer<QWidget> FTarget;
};

}  // namespace

void ShowFocusRings(const std::vector<Controls::TWinControl*>& controls) {
  // The target owns its ring as its parent; a second call for the same control would add a second
  // ring.
  for (Controls::TWinControl* c : controls) new TFocusRing(QtHost::WidgetOf(*c));
}

void SetTabOrder(const std::vector<Controls::TWinControl*>& order) {
  for (Controls::TWinControl* c : order) {
    if (auto* text = qobject_cast<QTextEdit*>(QtHost::WidgetOf(*c))) text->setTabChangesFocus(true);
    if (auto* text = qobject_cast<QPlainTextEdit*>(QtHost::WidgetOf(*c))) text->setTabChangesFocus(true);
  }
  // Links neighbours front to back: a, b, c gives a-b, then b-c. Fewer than two controls link
  // nothing.
  for (size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(QtHost::WidgetOf(*order[i - 1]), QtHost::WidgetOf(*order[i]));
}

}  // namespace QxDemo
