/*
 * Supplies the one process-wide application object, constructed on the first call.
 */
#include "rtl/Application.h"

namespace Rtl {

TApplication* Application() {
  static TApplication app;
  return &app;
}

}  // namespace Rtl
