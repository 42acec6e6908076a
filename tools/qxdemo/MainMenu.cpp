/*
 * Fills the form's menu bar once and wires its entries to the callbacks in TMenuActions. The menus
 * keep no state of their own that counts: check marks are read back through callbacks whenever a
 * menu is about to open, and a click only calls out.
 */
#include "MainMenu.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "controls/QtHost.h"

namespace QxDemo {

namespace {

QString ToQ(const Rtl::String& s) { return QString::fromStdString(Rtl::ToUtf8(s)); }

}  // namespace

void BuildMainMenu(THostMenuBar& control, const TMenuActions& actions) {
  // Gives null when the control's widget is not a QMenuBar, and then no menu is built.
  auto* bar = qobject_cast<QMenuBar*>(QtHost::WidgetOf(control));
  if (!bar) return;
  QMenu* file = bar->addMenu(QObject::tr("&File"));
  QObject::connect(file->addAction(QObject::tr("&Open folder…")), &QAction::triggered, bar, actions.OpenFolder);
  QObject::connect(file->addAction(QObject::tr("&Print…")), &QAction::triggered, bar, actions.Print);
  file->addSeparator();
  // Ctrl+Q is the window's own key; the menu names it.
  QObject::connect(file->addAction(QObject::tr("&Quit") + "\tCtrl+Q"), &QAction::triggered, bar, actions.Quit);

  QMenu* view = bar->addMenu(QObject::tr("&View"));
  QMenu* languages = view->addMenu(QObject::tr("&Language"));
  // The group is exclusive by default, so its entries act as radio buttons.
  auto* group = new QActionGroup(languages);
  for (size_t i = 0; i < actions.Languages.size(); ++i) {
    QAction* entry = languages->addAction(ToQ(actions.Languages[i]));
    entry->setCheckable(true);
    group->addAction(entry);
    // The callback and index are captured by value because the lambda outlives this call and its
    // actions reference. An entry's index is its place in actions.Languages.
    QObject::connect(entry, &QAction::triggered, bar,
                     [choose = actions.ChooseLanguage, i] { choose(static_cast<int32_t>(i)); });
  }
  // setChecked does not emit triggered, so refreshing the marks here never calls ChooseLanguage.
  QObject::connect(languages, &QMenu::aboutToShow, bar, [languages, current = actions.Language] {
    const int32_t now = current();
    const QList<QAction*> entries = languages->actions();
    for (qsizetype i = 0; i < entries.size(); ++i) entries[i]->setChecked(i == now);
    languages->setEnabled(now >= 0);
  });
  for (const TMenuActions::TToggle& toggle : actions.Toggles) {
    QAction* entry = view->addAction(ToQ(toggle.Caption));
    entry->setCheckable(true);
    // A click flips the mark before Toggle runs; the next opening of the menu sets it from Checked
    // again, so the mark follows the real state even if that changed elsewhere.
    QObject::connect(view, &QMenu::aboutToShow, entry,
                     [entry, checked = toggle.Checked] { entry->setChecked(checked()); });
    QObject::connect(entry, &QAction::triggered, bar, toggle.Toggle);
  }

  QMenu* help = bar->addMenu(QObject::tr("&Help"));
  QObject::connect(help->addAction(QObject::tr("&About")), &QAction::triggered, bar, [bar] {
    QMessageBox::about(
        bar->window(), QObject::tr("About QX corpus browser"),
        QObject::tr("QX corpus browser, version %1\nA browser of corpus texts built from the QX components.")
            .arg(QXDEMO_VERSION));
  });
}

}  // namespace QxDemo
