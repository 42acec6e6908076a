// qxdemo: a small corpus browser built from the component libraries.
//   qxdemo [FOLDER] [--screenshot OUT.png] [--state-file FILE]
// Without a display, or with --screenshot, it shows the first text of the
// folder, writes the window to the PNG and exits. With --state-file it keeps
// FILE up to date with "key=value" lines of what the window shows (for tests
// that drive it with real input).
#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "HostControls.h"
#include "KeyActions.h"
#include "StateFile.h"
#include "MainWindow.h"
#include "ColourListBox.h"
#include "MyElMemo.h"
#include "RichEditWithLinksU.h"
#include "myELFilterComboBoxU.h"
#include "RicheditSourceTextU.h"
#include "myElSplit3.h"
#include "controls/Forms.h"
#include "controls/Snapshot.h"
#include "rtl/Exception.h"
#include "rtl/MessageBox.h"
#include "rtl/PrivateTemp.h"
#include "rtl/ThreadsEnd.h"
#include "controls/QtHost.h"
#include "controls/QtBridge.h"

namespace {

void InstallQtMessageBoxes() {
  Rtl::SetMessageBoxHandler([](const Rtl::TMessageBoxRequest& r) {
    QMessageBox box(r.Icon == Rtl::TMsgIcon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    Controls::ToQtString(r.Caption), Controls::ToQtString(r.Text));
    switch (r.Buttons) {
      case Rtl::TMsgButtons::mbOK: box.setStandardButtons(QMessageBox::Ok); break;
      case Rtl::TMsgButtons::mbOKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case Rtl::TMsgButtons::mbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case Rtl::TMsgButtons::mbYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    }
    switch (box.exec()) {
      case QMessageBox::Ok: return Rtl::TModalResult::mrOk;
      case QMessageBox::Yes: return Rtl::TModalResult::mrYes;
      case QMessageBox::No: return Rtl::TModalResult::mrNo;
      default: return Rtl::TModalResult::mrCancel;
    }
  });
}

int Run(int argc, char** argv) {
  std::string folder = "samples/corpus";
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
  bool headless = (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) || (platform && std::strcmp(platform, "offscreen") == 0);
  if (headless && shot.empty()) shot = "qxdemo.png";
  if (headless && !platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  // Without a desktop session Qt wants a private runtime folder of its own.
  if (!std::getenv("XDG_RUNTIME_DIR"))
    if (auto dir = Rtl::PrivateTempDir(u"qx-runtime")) setenv("XDG_RUNTIME_DIR", Rtl::ToUtf8(*dir).c_str(), 1);
  QApplication app(argc, argv);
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
  try {
    QxDemo::TMainWindow window;
    window.OpenFolder(Rtl::FromUtf8(folder));
    if (!shot.empty()) {
      Controls::SaveControlToPng(window.Form(), Rtl::FromUtf8(shot));
      std::printf("%s\n", shot.c_str());
      return 0;
    }
    // The form is visible from the start, so Show alone makes no window when
    // nothing has needed one yet (a folder without notes): make it first.
    window.Form().HandleNeeded();
    // Smallest size at which the top bar, the print button and the colour
    // list are all in view.
    QtHost::WidgetOf(window.Form())->setMinimumSize(QxDemo::kMinimumWidth, QxDemo::kMinimumHeight);
    window.Form().Show();
    QxDemo::InstallWindowKeys(window.Form());
    std::unique_ptr<QxDemo::TStateFile> state;
    if (!stateFile.empty()) {
      QxDemo::AddWindowState(window.State(), window.Form());
      state = std::make_unique<QxDemo::TStateFile>(Rtl::FromUtf8(stateFile), window.State());
    }
    return app.exec();
  } catch (const Rtl::Exception& e) {
    std::fprintf(stderr, "qxdemo: %s\n", Rtl::ToUtf8(e.Message()).c_str());
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
  // Qt's helper threads are told to stop with the application, not waited
  // for to the end: exit only once they are gone.
  Rtl::AwaitOtherThreadsEnd();
  return status;
}
