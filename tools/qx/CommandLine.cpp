// The one unit of qx that compiles CLI11.
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include "Console.h"

namespace Qx {

Argument& Argument::Required() {
  option_->required();
  return *this;
}

// Both ends count: with InRange(100, 10000) a value of 100 passes, while 99 is a parse error and
// the action does not run.
Argument& Argument::InRange(int64_t low, int64_t high) {
  option_->check(CLI::Range(low, high));
  return *this;
}

Argument& Argument::OneOf(std::initializer_list<const char*> values) {
  // The check owns string copies, because the caller's initializer list is gone by the time the
  // words are parsed.
  option_->check(CLI::IsMember(std::vector<std::string>(values.begin(), values.end())));
  return *this;
}

Argument& Argument::WithSizeUnits() {
  // The transform rewrites the word before it becomes a number; false gives k and kb the factor
  // 1024, so "1k" becomes 1024.
  option_->transform(CLI::AsSizeValue(false));
  return *this;
}

// The parser keeps a reference to the variable and writes it during Parse, so it must live until
// then; an option not given leaves the default there.
Argument Subcommand::AddOption(const std::string& name, std::string& into, const std::string& description) {
  return Argument(app_->add_option(name, into, description));
}

Argument Subcommand::AddOption(const std::string& name, std::optional<std::string>& into,
                               const std::string& description) {
  return Argument(app_->add_option(name, into, description));
}

Argument Subcommand::AddOption(const std::string& name, int64_t& into, const std::string& description) {
  return Argument(app_->add_option(name, into, description));
}

Argument Subcommand::AddOption(const std::string& name, int32_t& into, const std::string& description) {
  return Argument(app_->add_option(name, into, description));
}

Argument Subcommand::AddOption(const std::string& name, uint32_t& into, const std::string& description) {
  return Argument(app_->add_option(name, into, description));
}

Argument Subcommand::AddFlag(const std::string& name, bool& into, const std::string& description) {
  return Argument(app_->add_flag(name, into, description));
}

void Subcommand::SetFooter(const std::string& text) { app_->footer(text); }

void Subcommand::AllowExtras() { app_->allow_extras(); }

CommandLine::CommandLine(const std::string& description) : app_(std::make_unique<CLI::App>(description)) {
  app_->require_subcommand(1);
}

// Defined here because destroying app_ needs the complete CLI::App, which the header only
// declares.
CommandLine::~CommandLine() = default;

Subcommand CommandLine::AddSubcommand(const std::string& name, const std::string& description) {
  return Subcommand(app_->add_subcommand(name, description));
}

void CommandLine::Add(CommandSetup setup) {
  const size_t before = app_->get_subcommands({}).size();
  CommandAction action = setup(*this);
  // The setup returns only its action, so a grown count is what shows that the last subcommand
  // belongs to it; without growth the action is dropped.
  if (app_->get_subcommands({}).size() > before)
    actions_.emplace_back(app_->get_subcommands({}).back(), std::move(action));
}

// CLI11 says only that a subcommand is required when the first word names none.
bool CommandLine::NamesAnUnknownSubcommand(int argc, char** argv) const {
  if (argc < 2 || argv[1][0] == '-') return false;
  std::string known;
  for (const CLI::App* sub : app_->get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->check_name(argv[1])) return false;
    known += (known.empty() ? "" : ", ") + sub->get_name();
  }
  ReportError("unknown subcommand '" + std::string(argv[1]) + "' (the subcommands are " + known + ")");
  return true;
}

std::optional<int> CommandLine::Parse(int argc, char** argv) {
  // This runs before the parser so that the message can list the known names.
  if (NamesAnUnknownSubcommand(argc, argv)) return 2;
  try {
    app_->parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Printing help also arrives as an exception, with exit code 0; the parser's various error
    // codes all become 2.
    return app_->exit(e) == 0 ? 0 : 2;
  }
  for (const auto& [sub, action] : actions_)
    if (sub->parsed()) {
      chosen_ = action;
      return std::nullopt;
    }
  return 2;
}

}  // namespace Qx
