#pragma once
// The shared yield operation and the process-wide stop flag.
#include <cstdint>
#include <functional>

namespace Mykpsmall {

// A callback taking a percentage.
using TProgressProc = std::function<void(int32_t percent)>;

// Lets the host handle its pending messages once (Application->ProcessMessages).
void MyYieldProcess();

// Set by a Stop of the source-text rich edit; a colouring loop clears it when
// it starts and ends when it becomes true. Only the UI thread touches it.
extern bool panic_mode;

}  // namespace Mykpsmall
