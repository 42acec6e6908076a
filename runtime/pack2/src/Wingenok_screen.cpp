/*
 * Forwards to the application's screen object, asking it on each call.
 */
#include "Wingenok_screen.h"

#include "controls/Forms.h"

namespace Wingenok {

int32_t PixelsPerInch() { return Controls::Screen()->PixelsPerInch(); }

}  // namespace Wingenok
