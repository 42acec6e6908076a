// main() for test executables that need real widgets: the test program's
// QApplication around the GoogleTest run. Listing the tests makes none.
#include <gtest/gtest.h>

#include <cstring>

#include "QtTestApp.h"
#include "rtl/ThreadsEnd.h"

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (!listing) QxTest::App();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // The application went after the last test, Qt's helper threads with it,
  // but they take a while to go.
  Rtl::AwaitOtherThreadsEnd();
  return result;
}
