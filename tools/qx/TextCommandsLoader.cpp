// qx's side of the text subcommands: listed by --help without the module,
// loaded from it when one of them runs.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "CommandList.h"
#include "Console.h"
#include "TextCommands.h"

namespace Qx {

namespace {

std::string g_requested;

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : exe.substr(0, slash));
}

// The module beside qx (the build tree) or in qx's folder under the library
// folder (an installed tree); null after saying why not.
TextCommandLookup LoadTextsModule() {
  static TextCommandLookup lookup = nullptr;
  if (lookup) return lookup;
  const std::string folder = ExecutableFolder();
  std::string why;
  for (const std::string& dir : {folder, folder + "/" QX_TEXTS_MODULE_DIR}) {
    const std::string file = dir + "/" + kTextsModuleFile;
    if (::access(file.c_str(), F_OK) != 0) continue;
    if (void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      lookup = reinterpret_cast<TextCommandLookup>(::dlsym(module, kTextCommandSymbol));
      if (lookup) return lookup;
    }
    why = ::dlerror();
  }
  ReportError(std::string("cannot load ") + kTextsModuleFile + (why.empty() ? ": not found beside qx" : ": " + why));
  return nullptr;
}

CommandAction AddTextCommand(CommandLine& commandLine, const char* name, const char* description) {
  if (g_requested == name)
    if (TextCommandLookup lookup = LoadTextsModule())
      if (CommandSetup setup = lookup(name)) return setup(commandLine);
  // Listed by --help; a run of it comes here only when the module is missing.
  commandLine.AddSubcommand(name, description).AllowExtras();
  return [] { return 2; };
}

}  // namespace

void NoteRequestedSubcommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') {
      g_requested = argv[i];
      return;
    }
}

CommandAction SetupShow(CommandLine& commandLine) { return AddTextCommand(commandLine, kShowName, kShowDescription); }
CommandAction SetupEncipher(CommandLine& commandLine) {
  return AddTextCommand(commandLine, kEncipherName, kEncipherDescription);
}

}  // namespace Qx
