#include "KeyActions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include "controls/Controls.h"
#include "controls/Forms.h"

namespace QxDemo {

namespace {

class TReturnFilter : public QObject {
public:
  TReturnFilter(QObject* parent, std::function<void()> action) : QObject(parent), FAction(std::move(action)) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          !(key->modifiers() & ~Qt::KeypadModifier))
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
  QWidget* widget = control.Handle();
  auto* filter = new TReturnFilter(widget, std::move(action));
  widget->installEventFilter(filter);
  for (QWidget* part : widget->findChildren<QWidget*>()) part->installEventFilter(filter);
}

void InstallWindowKeys(Controls::TForm& form) {
  QWidget* window = form.Handle();
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window);
  QObject::connect(quit, &QShortcut::activated, window, [window] { window->close(); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  QObject::connect(escape, &QShortcut::activated, window, [window] {
    if (Controls::GetCapture() || QApplication::activePopupWidget() || QApplication::activeModalWidget()) return;
    window->close();
  });
}

}  // namespace QxDemo
