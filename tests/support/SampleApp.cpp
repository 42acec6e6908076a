/*
 * Checks the argument count before any QApplication exists, then runs the callback inside one and
 * turns the outcome into an exit status.
 */
#include "SampleApp.h"

#include <QApplication>
#include <cstdio>

#include "rtl/Exception.h"

namespace QxTest {

int RunSample(int argc, char** argv, std::string_view usage, const std::function<int(const char* file)>& write) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s %.*s\n", argv[0], static_cast<int>(usage.size()), usage.data());
    return 2;
  }
  // Set before the constructor below, which picks the platform plugin.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    return write(argv[1]);
  } catch (const Rtl::Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace QxTest
