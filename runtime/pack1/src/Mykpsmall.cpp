/*
 * Defines a global flag, initially false, and a pump for pending application messages.
 */
#include "Mykpsmall.h"

#include "rtl/Application.h"

namespace Mykpsmall {

bool panic_mode = false;

void MyYieldProcess() { Rtl::Application()->ProcessMessages(); }

}  // namespace Mykpsmall
