// main() for test executables that need real widgets: the test program's
// QApplication around the GoogleTest run (also when tests are only listed).
#include <gtest/gtest.h>

#include "QtTestApp.h"

int main(int argc, char** argv) {
  QxTest::App();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
