#pragma once
// The subcommands of qx, in the order --help lists them.
#include <vector>

#include "Commands.h"

namespace Qx {

CommandAction SetupFiles(CLI::App& app);
CommandAction SetupChunk(CLI::App& app);
CommandAction SetupRestore(CLI::App& app);
CommandAction SetupCompare(CLI::App& app);
CommandAction SetupEncipher(CLI::App& app);
CommandAction SetupShow(CLI::App& app);

inline std::vector<CommandSetup> AllCommands() { return {&SetupFiles, &SetupChunk, &SetupRestore, &SetupCompare, &SetupShow, &SetupEncipher}; }

}  // namespace Qx
