#pragma once
// qx's command line as the subcommands see it: they add their arguments
// through these handles, and only CommandLine.cpp compiles the parser.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace Qx {

// One option or positional argument, for the rules that apply to it.
class Argument {
public:
  explicit Argument(CLI::Option* option) : option_(option) {}
  Argument& Required();
  Argument& InRange(int64_t low, int64_t high);
  Argument& OneOf(std::initializer_list<const char*> values);
  // A byte count that may carry a unit ("1k", "256MiB").
  Argument& WithSizeUnits();

private:
  CLI::Option* option_;
};

// A subcommand; a name that begins with '-' is an option, any other a
// positional argument.
class Subcommand {
public:
  explicit Subcommand(CLI::App* app) : app_(app) {}
  Argument AddOption(const std::string& name, std::string& into, const std::string& description);
  Argument AddOption(const std::string& name, std::optional<std::string>& into, const std::string& description);
  Argument AddOption(const std::string& name, int64_t& into, const std::string& description);
  Argument AddOption(const std::string& name, int32_t& into, const std::string& description);
  Argument AddOption(const std::string& name, uint32_t& into, const std::string& description);
  Argument AddFlag(const std::string& name, bool& into, const std::string& description);
  void SetFooter(const std::string& text);
  // Words it does not know are left to it instead of refused.
  void AllowExtras();

private:
  CLI::App* app_;
};

using CommandAction = std::function<int()>;

class CommandLine;
// Each subcommand adds itself and returns the action that runs it (its exit
// status).
using CommandSetup = CommandAction (*)(CommandLine& commandLine);

class CommandLine {
public:
  explicit CommandLine(const std::string& description);
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  Subcommand AddSubcommand(const std::string& name, const std::string& description);
  // Runs the setup and keeps the action of the subcommand it added.
  void Add(CommandSetup setup);
  // Parses the words; the exit status when the run ends here (help shown,
  // an unknown subcommand or a bad argument reported), none when the
  // action of the subcommand named is to run.
  std::optional<int> Parse(int argc, char** argv);
  const CommandAction& ChosenAction() const { return chosen_; }

private:
  bool NamesAnUnknownSubcommand(int argc, char** argv) const;

  std::unique_ptr<CLI::App> app_;
  std::vector<std::pair<CLI::App*, CommandAction>> actions_;
  CommandAction chosen_;
};

}  // namespace Qx
