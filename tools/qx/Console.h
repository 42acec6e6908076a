#pragma once
// Terminal services of the command-line tool: progress on stderr, Ctrl-C,
// questions answered on the terminal, one-line errors.
#include <functional>
#include <optional>
#include <string>

#include "rtl/String.h"

namespace Qx {

// A progress line on stderr that updates in place on a terminal and prints
// nothing when stderr is not a terminal.
class Progress {
public:
  explicit Progress(std::string label);
  ~Progress();
  void Percent(int percent);
  void Text(const std::string& text);
  void Done();
private:
  std::string label_;
  bool tty_;
  bool shown_ = false;
  int last_ = -1;
};

// Ctrl-C sets a flag; the yield hook installed by InstallInterruptHook calls
// the current stop action once when it sees the flag.
void InstallInterruptHook();
void SetStopAction(std::function<void()> stop);
bool Interrupted();

// Installs a message-box handler that asks on the terminal (reads the answer
// from /dev/tty, or stdin when there is none; end of input is Cancel).
void InstallTerminalMessageBox();

// The full name of an existing regular file, or nothing after reporting
// "not a readable file".
std::optional<Rtl::String> ExistingFile(const std::string& name);
// The full name (no trailing '/') of an existing folder, the current one for
// "", or nothing after reporting "not a folder".
std::optional<Rtl::String> ExistingFolder(const std::string& name);

// Prints "qx: <message>" on stderr.
void ReportError(const std::string& message);
std::string Utf8(const Rtl::String& s);

}  // namespace Qx
