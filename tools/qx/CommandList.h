#pragma once
// The subcommands of qx, in the order --help lists them.
#include <vector>

#include "Commands.h"

namespace Qx {

inline std::vector<CommandSetup> AllCommands() { return {}; }

}  // namespace Qx
