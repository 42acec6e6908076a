#include "KeyActions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include "controls/Controls.h"
#include "controls/Forms.h"
#include "controls/QtHost.h"

namespace QxDemo {

namespace {

class TReturnFilter : public QObject {
public:
  TReturnFilter(QObject* parent, std::function<void()> action) : QObject(parent), FAction(std::move(action)) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier))
        // Queued: the widget's own handling of the key (a combo box adding
        // the typed text to its list) comes first.
        QTimer::singleShot(0, this, [this] { FAction(); });
    }
    return false;
  }

private:
  std::function<void()> FAction;
};

}  // namespace

void OnReturnKey(Controls::TWinControl& control, std::function<void()> action) {
  QWidget* widget = QtHost::WidgetOf(control);
  auto* filter = new TReturnFilter(widget, std::move(action));
  widget->installEventFilter(filter);
  for (QWidget* part : widget->findChildren<QWidget*>()) part->installEventFilter(filter);
}

namespace {

// Escape that reaches the window itself: no control used it (a drag that
// holds the mouse, an open list and a dialog take it before it gets here).
class TEscapeFilter : public QObject {
public:
  TEscapeFilter(QWidget* window, std::function<void()> onEscape)
      : QObject(window), FWindow(window), FOnEscape(std::move(onEscape)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != FWindow) return false;
    if (event->type() == QEvent::Close) FOnEscape();
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        !Controls::GetCapture()) {
      FOnEscape();
      return true;
    }
    return false;
  }

private:
  QWidget* FWindow;
  std::function<void()> FOnEscape;
};

}  // namespace

void InstallWindowKeys(Controls::TForm& form, std::function<void()> onEscape) {
  QWidget* window = QtHost::WidgetOf(form);
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window);
  QObject::connect(quit, &QShortcut::activated, window, [window] { window->close(); });
  // Not a shortcut: a shortcut would take Escape before the controls see it.
  window->installEventFilter(new TEscapeFilter(window, std::move(onEscape)));
}

}  // namespace QxDemo
