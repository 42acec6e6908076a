#include "WindowManager.h"

namespace QxTest {

namespace {

// A window manager announces itself with a check window on the root; the
// property outlives it, the window does not.
bool Managed() {
  const RealDisplay::TToolResult r = RealDisplay::Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
  const auto at = r.Out.find("# ");
  if (!r.Ok() || r.Out.find("window id") == std::string::npos || at == std::string::npos) return false;
  const std::string id = r.Out.substr(at + 2, r.Out.find_first_of(" \n,", at + 2) - at - 2);
  return RealDisplay::Run({"xwininfo", "-id", id}).Ok();
}

}  // namespace

TWindowManager::TWindowManager() {
  FProgram = std::make_unique<RealDisplay::TProgram>(std::vector<std::string>{"openbox", "--sm-disable"});
  FRunning = RealDisplay::WaitFor([] { return Managed(); });
}

TWindowManager::~TWindowManager() {
  FProgram->Stop();
  // The next test starts on a bare screen again.
  RealDisplay::WaitFor([] { return !Managed(); });
}

}  // namespace QxTest
