// qxdemo: a small corpus browser built from the component libraries.
//   qxdemo [FOLDER] [--screenshot OUT.png] [--state-file FILE]
// Without a display, or with --screenshot, it shows the first text of the
// folder, writes the window to the PNG and exits. With --state-file it keeps
// FILE up to date with "key=value" lines of what the window shows (for tests
// that drive it with real input). Without FOLDER it opens the last folder,
// else the sample corpus installed with it, else the home folder.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ColourListBox.h"
#include "DemoViewer.h"
#include "HostControls.h"
#include "KeyActions.h"
#include "MainWindow.h"
#include "MyElMemo.h"
#include "RichEditWithLinksU.h"
#include "RicheditSourceTextU.h"
#include "StateFile.h"
#include "controls/Forms.h"
#include "controls/QtHost.h"
#include "controls/Snapshot.h"
#include "myELFilterComboBoxU.h"
#include "myElSplit3.h"
#include "rtl/Exception.h"
#include "rtl/MessageBox.h"
#include "rtl/PrivateTemp.h"
#include "rtl/StandardStreams.h"
#include "rtl/ThreadsEnd.h"

namespace {

void InstallQtMessageBoxes() {
  Rtl::SetMessageBoxHandler([](const Rtl::TMessageBoxRequest& r) {
    QMessageBox box(r.Icon == Rtl::TMsgIcon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    QtHost::ToQString(r.Caption), QtHost::ToQString(r.Text));
    switch (r.Buttons) {
      case Rtl::TMsgButtons::mbOK: box.setStandardButtons(QMessageBox::Ok); break;
      case Rtl::TMsgButtons::mbOKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case Rtl::TMsgButtons::mbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case Rtl::TMsgButtons::mbYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
      case QMessageBox::Ok: return Rtl::TModalResult::mrOk;
      case QMessageBox::Yes: return Rtl::TModalResult::mrYes;
      case QMessageBox::No: return Rtl::TModalResult::mrNo;
      default: return Rtl::TModalResult::mrCancel;
    }
  });
}

}  // namespace

namespace {

// The folder to open without one named: the last one, else the sample
// corpus installed beside the program, else the home folder; never one
// that is not there.
std::string StartingFolder() {
  const QString last = QSettings().value("folder").toString();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last.toStdString();
  const QString installed = QCoreApplication::applicationDirPath() + "/../" QXDEMO_DATA_DIR "/corpus";
  if (QFileInfo(installed).isDir()) return QDir(installed).canonicalPath().toStdString();
  return QDir::homePath().toStdString();
}

int Run(int argc, char** argv) {
  std::string folder;
  std::string shot;
  std::string stateFile;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) shot = argv[++i];
    else if (std::strcmp(argv[i], "--state-file") == 0 && i + 1 < argc) stateFile = argv[++i];
    else if (std::strcmp(argv[i], "--help") == 0) {
      std::puts("usage: qxdemo [FOLDER] [--screenshot OUT.png] [--state-file FILE]");
      return 0;
    } else folder = argv[i];
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  bool headless = (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) ||
                  (platform && std::strcmp(platform, "offscreen") == 0);
  if (headless && shot.empty()) shot = "qxdemo.png";
  if (headless && !platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  // Without a desktop session Qt wants a private runtime folder of its own.
  if (!std::getenv("XDG_RUNTIME_DIR"))
    if (auto dir = Rtl::PrivateTempDir(u"qx-runtime")) setenv("XDG_RUNTIME_DIR", Rtl::ToUtf8(*dir).c_str(), 1);
  QApplication app(argc, argv);
  // Where QSettings keeps what the window remembers.
  QCoreApplication::setOrganizationName("qx");
  QCoreApplication::setApplicationName("qxdemo");
  QApplication::setWindowIcon(QIcon(":/qxdemo/qxdemo.png"));
  if (folder.empty()) folder = StartingFolder();
  Controls::InstallQtProcessMessages();
  if (shot.empty()) InstallQtMessageBoxes();
  // The packages the main form uses (a host registers what it loads).
  myElSplit3::Register();
  RicheditSourceTextU::Register();
  RichEditWithLinksU::Register();
  myELFilterComboBoxU::Register();
  MyElMemo::Register();
  ColourListBox::Register();
  QxDemo::RegisterHostControls();
  QxDemo::RegisterDemoViewer();
  try {
    QxDemo::TMainWindow window;
    if (!shot.empty()) {
      window.OpenFolder(Rtl::FromUtf8(folder));
      Controls::SaveControlToPng(window.Form(), Rtl::FromUtf8(shot));
      if (!stateFile.empty()) QxDemo::TStateFile(Rtl::FromUtf8(stateFile), window.State()).Refresh();
      std::printf("%s\n", shot.c_str());
      // The picture's name is the run's answer: not told is not done.
      if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "qxdemo: write error: %s\n", std::strerror(errno));
        return 2;
      }
      return 0;
    }
    // The form is visible from the start, so Show alone makes no window when
    // nothing has needed one yet (a folder without notes): make it first.
    window.Form().HandleNeeded();
    // Smallest size at which the top bar, the print button and the colour
    // list are all in view.
    QWidget* widget = QtHost::WidgetOf(window.Form());
    widget->setMinimumSize(QxDemo::kMinimumWidth, QxDemo::kMinimumHeight);
    // The window manager places the window, not the form's own position.
    widget->setAttribute(Qt::WA_Moved, false);
    window.RestoreSettings();
    // The size comes back; the place is the window manager's to choose (a
    // frame position given back is off by the frame under some of them).
    if (QSettings settings; settings.contains("size")) {
      widget->resize(settings.value("size").toSize().expandedTo(widget->minimumSize()));
      if (settings.value("maximized").toBool()) widget->setWindowState(Qt::WindowMaximized);
    }
    window.Form().Show();
    QxDemo::InstallWindowKeys(window.Form(), [&window] { window.StopWork(); });
    std::unique_ptr<QxDemo::TStateFile> state;
    if (!stateFile.empty()) {
      QxDemo::AddWindowState(window.State(), window.Form());
      state = std::make_unique<QxDemo::TStateFile>(Rtl::FromUtf8(stateFile), window.State());
    }
    // Listed once the window shows, so that a long listing shows its progress.
    QTimer::singleShot(0, [&window, folder] {
      try {
        window.OpenFolder(Rtl::FromUtf8(folder));
      } catch (const Rtl::Exception& e) {
        Rtl::MessageBox(e.Message(), u"QX corpus browser", Rtl::TMsgButtons::mbOK, Rtl::TMsgIcon::Warning);
      }
    });
    const int status = app.exec();
    window.SaveSettings();
    QSettings settings;
    const bool maximized = widget->isMaximized();
    settings.setValue("maximized", maximized);
    if (!maximized) settings.setValue("size", widget->size());
    return status;
  } catch (const Rtl::Exception& e) {
    std::fprintf(stderr, "qxdemo: %s\n", Rtl::ToUtf8(e.Message()).c_str());
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Rtl::HoldClosedStandardStreams();
  const int status = Run(argc, argv);
  // Qt's helper threads are told to stop with the application, not waited
  // for to the end: exit only once they are gone.
  Rtl::AwaitOtherThreadsEnd();
  return status;
}
