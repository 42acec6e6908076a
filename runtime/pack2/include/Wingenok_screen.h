#pragma once
// What the screen tells the runtime, for units that lay text out.
#include <cstdint>

namespace Wingenok {

// The screen's logical dots per inch (96 without a screen).
int32_t PixelsPerInch();

}  // namespace Wingenok
