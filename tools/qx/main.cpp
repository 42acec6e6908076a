// qx: the command-line face of the component libraries.
#include <CLI/CLI.hpp>

#include <map>

#include "Commands.h"
#include "Console.h"
#include "rtl/Exception.h"

#include "CommandList.h"

int main(int argc, char** argv) {
  CLI::App app{"qx: walk, chunk, restore, compare and show corpus texts"};
  app.require_subcommand(1);
  std::map<CLI::App*, Qx::CommandAction> actions;
  for (Qx::CommandSetup setup : Qx::AllCommands()) {
    CLI::App* before = app.get_subcommands({}).empty() ? nullptr : app.get_subcommands({}).back();
    Qx::CommandAction action = setup(app);
    CLI::App* added = app.get_subcommands({}).back();
    if (added != before) actions[added] = std::move(action);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  Qx::InstallInterruptHook();
  Qx::InstallTerminalMessageBox();
  for (auto& [sub, action] : actions) {
    if (!sub->parsed()) continue;
    try {
      return action();
    } catch (const Rtl::Exception& e) {
      Qx::ReportError(Rtl::ToUtf8(e.Message()));
      return 2;
    } catch (const std::exception& e) {
      Qx::ReportError(e.what());
      return 2;
    }
  }
  return 2;
}
