// The entry point of the module that holds the text subcommands.
#include <cstring>

#include "TextCommands.h"

extern "C" __attribute__((visibility("default"))) Qx::CommandSetup QxTextCommand(const char* name) {
  if (std::strcmp(name, Qx::kShowName) == 0) return &Qx::ShowCommand;
  if (std::strcmp(name, Qx::kEncipherName) == 0) return &Qx::EncipherCommand;
  return nullptr;
}
