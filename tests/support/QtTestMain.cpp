// main() for test executables that need real widgets: the test program's
// QApplication around the GoogleTest run (also when tests are only listed).
#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "rtl/ThreadsEnd.h"

int main(int argc, char** argv) {
  QxTest::App();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // The application went after the last test, Qt's helper threads with it,
  // but they take a while to go.
  Rtl::AwaitOtherThreadsEnd();
  return result;
}
