/*
 * Polls a state report on a timer and rewrites a file when the report's text differs from what was
 * last written. The report holds callbacks rather than values, so each look asks Qt afresh about
 * the form, popups, dialogs and controls. Those callbacks keep references to the form and its
 * controls, which must outlive every use of the report.
 */
#include "StateFile.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "StateReport.h"
#include "controls/Controls.h"
#include "controls/Forms.h"
#include "controls/QtHost.h"
#include "rtl/Exception.h"
#include "rtl/SafeFile.h"

namespace QxDemo {

TStateFile::TStateFile(const Rtl::String& fileName, const TStateReport& report)
    : FFileName(fileName), FReport(report), FTimer(std::make_unique<QTimer>()) {
  // The connection needs no undoing: the timer belongs to this object and takes the connection
  // with it when destroyed.
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Refresh(); });
  FTimer->start(50);
}

// Defined here because the header only declares QTimer, and unique_ptr needs the complete type to
// delete it.
TStateFile::~TStateFile() = default;

void TStateFile::Refresh() {
  std::string text = FReport.Text();
  if (text == FWritten) return;
  try {
    Rtl::TSafeFile file(FFileName);
    file.Write(text.data(), text.size());
    file.Commit();
    // Set only after Commit, so a write that throws leaves the old text here and the next tick
    // tries again.
    FWritten = text;
  } catch (const Rtl::Exception& e) {
    // Said once for each new reason; the next change tries again.
    std::string why = Rtl::ToUtf8(e.Message());
    if (why != FLastError) std::fprintf(stderr, "qxdemo: %s\n", why.c_str());
    FLastError = why;
  }
}

void AddWindowState(TStateReport& report, Controls::TForm& form) {
  report.Add("window", [&form] {
    if (!form.HandleAllocated()) return std::string();
    QRect g = QtHost::WidgetOf(form)->geometry();
    return std::to_string(g.x()) + " " + std::to_string(g.y()) + " " + std::to_string(g.width()) + " " +
           std::to_string(g.height());
  });
  report.Add("focus", [&form] { return FocusedComponentName(form); });
  // A drop-down list or menu is open; a dialog is up (its title).
  report.Add("popup", [] {
    QWidget* popup = QApplication::activePopupWidget();
    // A popup counts only once its window is exposed; before that its geometry could send a test's
    // click to a place where nothing shows yet.
    if (!popup || !popup->isVisible() || !popup->windowHandle() || !popup->windowHandle()->isExposed())
      return std::string();
    QRect g = popup->geometry();
    return std::to_string(g.x()) + " " + std::to_string(g.y()) + " " + std::to_string(g.width()) + " " +
           std::to_string(g.height());
  });
  report.Add("dialog", [] {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal->windowTitle().toStdString() : std::string();
  });
  report.Add("tooltip", [] { return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(); });
  report.Add("dialog.text", [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box ? box->text().toStdString() : std::string();
  });
  report.Add("dialog.folder", [] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return files ? files->directory().absolutePath().toStdString() : std::string();
  });
  // Where each control is on the screen, so that a test can point at it.
  for (int32_t i = 0; i < form.ComponentCount(); ++i) {
    auto* control = dynamic_cast<Controls::TWinControl*>(form.Components(i));
    if (!control || control->Name().empty()) continue;
    // The set of keys is fixed by this call: a component added to the form later gets no line.
    report.Add("rect." + Rtl::ToUtf8(control->Name()), [control] {
      if (!control->HandleAllocated() || !QtHost::WidgetOf(*control)->isVisible()) return std::string();
      QWidget* w = QtHost::WidgetOf(*control);
      // A child's own position is relative to its parent, so its corner is mapped to the screen:
      // at 10,20 in a window whose client area starts at 100,50 it gives "110 70".
      QPoint p = w->mapToGlobal(QPoint(0, 0));
      return std::to_string(p.x()) + " " + std::to_string(p.y()) + " " + std::to_string(w->width()) + " " +
             std::to_string(w->height());
    });
  }
}

std::string FocusedComponentName(const Rtl::TComponent& owner) {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus) return {};
  // The innermost control whose window holds the focus widget.
  std::string best;
  const QWidget* bestWidget = nullptr;
  for (int32_t i = 0; i < owner.ComponentCount(); ++i) {
    auto* control = dynamic_cast<Controls::TWinControl*>(owner.Components(i));
    if (!control || !control->HandleAllocated()) continue;
    const QWidget* w = QtHost::WidgetOf(*control);
    // isAncestorOf is false for the widget itself, hence the separate comparison.
    if (w != focus && !w->isAncestorOf(focus)) continue;
    // All candidates contain the focus widget, so they lie on one parent chain and the deepest
    // wins whatever the component order.
    if (!bestWidget || bestWidget->isAncestorOf(w)) {
      bestWidget = w;
      best = Rtl::ToUtf8(control->Name());
    }
  }
  return best;
}

}  // namespace QxDemo
