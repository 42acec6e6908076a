#pragma once
// The subcommands of qx, in the order --help lists them.
#include <vector>

#include "CommandLine.h"

namespace Qx {

CommandAction SetupFiles(CommandLine& commandLine);
CommandAction SetupChunk(CommandLine& commandLine);
CommandAction SetupRestore(CommandLine& commandLine);
CommandAction SetupCompare(CommandLine& commandLine);
CommandAction SetupEncipher(CommandLine& commandLine);
CommandAction SetupShow(CommandLine& commandLine);

inline std::vector<CommandSetup> AllCommands() {
  return {&SetupFiles, &SetupChunk, &SetupRestore, &SetupCompare, &SetupShow, &SetupEncipher};
}

}  // namespace Qx
