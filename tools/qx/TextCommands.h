#pragma once
// The subcommands that load source texts (show, encipher) need the source-text
// package and with it Qt. They live in a module of their own that qx loads
// only when one of them runs, so that the other subcommands start without
// mapping and relocating the Qt libraries.
#include "CommandLine.h"

namespace Qx {

inline constexpr char kShowName[] = "show";
inline constexpr char kShowDescription[] =
    "Show a source text (markup greyed or removed, keywords highlighted) as PNG or PDF";
inline constexpr char kEncipherName[] = "encipher";
inline constexpr char kEncipherDescription[] =
    "Write a text as an enciphered source text (an obfuscation, not a protection)";

// The module's file, and its one entry point: the setup of the named
// subcommand, or null. The module calls qx's own console services.
inline constexpr char kTextsModuleFile[] = "qx-texts.so";
inline constexpr char kTextCommandSymbol[] = "QxTextCommand";
using TextCommandLookup = CommandSetup (*)(const char* name);

// In the module.
CommandAction ShowCommand(CommandLine& commandLine);
CommandAction EncipherCommand(CommandLine& commandLine);

// In qx: notes which subcommand this run names (the first word that is no
// option), so that only its setup loads the module.
void NoteRequestedSubcommand(int argc, char** argv);

}  // namespace Qx
