// qx: the command-line face of the component libraries.
#include <CLI/CLI.hpp>

#include <cstring>
#include <map>

#include "Commands.h"
#include "Console.h"
#include "rtl/Exception.h"

#include "CommandList.h"
#include "TextCommands.h"

namespace {

// CLI11 says only that a subcommand is required when the first word names none.
bool NamesAnUnknownSubcommand(const CLI::App& app, int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return false;
  std::string known;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->check_name(argv[1])) return false;
    known += (known.empty() ? "" : ", ") + sub->get_name();
  }
  Qx::ReportError("unknown subcommand '" + std::string(argv[1]) + "' (the subcommands are " + known + ")");
  return true;
}

int Run(const Qx::CommandAction& action) {
  try {
    return action();
  } catch (const Rtl::Exception& e) {
    Qx::ReportError(Rtl::ToUtf8(e.Message()));
  } catch (const std::exception& e) {
    Qx::ReportError(e.what());
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Qx::CaptureStandardOutputErrors();
  CLI::App app{"qx: walk, chunk, restore, compare and show corpus texts"};
  app.require_subcommand(1);
  Qx::NoteRequestedSubcommand(argc, argv);
  std::map<CLI::App*, Qx::CommandAction> actions;
  for (Qx::CommandSetup setup : Qx::AllCommands()) {
    CLI::App* before = app.get_subcommands({}).empty() ? nullptr : app.get_subcommands({}).back();
    Qx::CommandAction action = setup(app);
    CLI::App* added = app.get_subcommands({}).back();
    if (added != before) actions[added] = std::move(action);
  }
  if (NamesAnUnknownSubcommand(app, argc, argv)) return std::max(2, Qx::CheckStandardOutput());
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e) == 0 ? 0 : 2;
    return std::max(status, Qx::CheckStandardOutput());
  }
  Qx::InstallInterruptHook();
  Qx::InstallTerminalMessageBox();
  int status = 2;
  for (auto& [sub, action] : actions)
    if (sub->parsed()) {
      status = Run(action);
      break;
    }
  if (Qx::Interrupted() && status != 130) {
    Qx::ReportError("stopped");
    status = 130;
  }
  const int output = Qx::CheckStandardOutput();
  return status == 130 || output == 0 ? status : output;
}
