// main() for tests in a real display: a private Xvfb for the whole run, a
// QApplication on it (for windows the test makes itself), and the harness
// pumping Qt's events while it waits. Listing the tests starts neither.
#include <gtest/gtest.h>

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "RealDisplay.h"
#include "rtl/ThreadsEnd.h"

namespace {

const RealDisplay::TXServer* gServer = nullptr;

void StopServerAndDie(int sig) {
  if (gServer) gServer->StopFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (listing) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
  }
  std::unique_ptr<RealDisplay::TXServer> server;
  try {
    server = std::make_unique<RealDisplay::TXServer>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "real display: %s\n", e.what());
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  gServer = server.get();
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, StopServerAndDie);
  int result = 0;
  {
    QApplication app(argc, argv);
    RealDisplay::SetEventPump([] { QApplication::processEvents(QEventLoop::AllEvents, 5); });
    testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
    RealDisplay::SetEventPump(nullptr);
  }
  gServer = nullptr;
  // Qt's helper threads stop with the application but take a while to go.
  Rtl::AwaitOtherThreadsEnd();
  return result;
}
