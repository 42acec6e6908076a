/*
 * App makes the QApplication on its first call and returns the same one afterwards; an environment
 * registered with GoogleTest during static initialisation deletes it when the tests are over.
 */
#include "QtTestApp.h"

#include <gtest/gtest.h>

namespace QxTest {

namespace {

QApplication* gApp = nullptr;

class TApplicationEnvironment : public ::testing::Environment {
public:
  void TearDown() override {
    delete gApp;
    gApp = nullptr;
  }
};

// GoogleTest takes ownership of the environment, so it is not deleted here.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

}  // namespace

QApplication& App() {
  // QApplication keeps references to argc and argv, which must therefore outlive it.
  static int argc = 1;
  static char name[] = "qx_tests";
  static char* argv[] = {name, nullptr};
  if (!gApp) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    gApp = new QApplication(argc, argv);
  }
  return *gApp;
}

}  // namespace QxTest
