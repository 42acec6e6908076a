#pragma once
// Each subcommand adds itself to the application and returns the action that
// runs it (its exit status).
#include <CLI/CLI.hpp>
#include <functional>

namespace Qx {

using CommandAction = std::function<int()>;
using CommandSetup = CommandAction (*)(CLI::App& app);

}  // namespace Qx
