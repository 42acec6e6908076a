#pragma once
// Terminal services of the command-line tool: progress on stderr, Ctrl-C,
// questions answered on the terminal, one-line errors.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rtl/MessageBox.h"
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
  // Whether anything is shown at all (stderr is a terminal).
  bool Shown() const { return tty_; }
private:
  std::string label_;
  bool tty_;
  bool shown_ = false;
  int last_ = -1;
};

// Ctrl-C sets a flag; the yield hook installed by InstallInterruptHook calls
// the current stop action once when it sees the flag. The hook wraps the one
// installed before it (Qt's event processing), so call it again after
// installing another. A second Ctrl-C ends the process at once.
void InstallInterruptHook();
void SetStopAction(std::function<void()> stop);
bool Interrupted();

// Work with no yield in it (Qt laying out a long paragraph) runs in such a
// scope: Ctrl-C there removes the named unfinished files and ends qx at once
// with status 130. A Ctrl-C that came before the scope does the same when
// the scope begins.
class AbandonableWork {
public:
  explicit AbandonableWork(const std::vector<std::string>& removeOnInterrupt = {});
  ~AbandonableWork();
  AbandonableWork(const AbandonableWork&) = delete;
  AbandonableWork& operator=(const AbandonableWork&) = delete;
};

// The names an exclusive sibling of target can have in this process
// (rtl/SiblingFile.h), for an AbandonableWork to remove.
std::vector<std::string> SiblingNamesOf(const std::string& target);

// Installs a message-box handler that asks on the terminal (reads the answer
// from /dev/tty, or stdin when there is none). The answer is one of the
// buttons' words, whole ("yes", "no", "ok", "cancel"); anything else asks
// again, and the end of input or a Ctrl-C is Cancel.
void InstallTerminalMessageBox();
// The words that answer a question with these buttons, and the answer a word
// gives (mrNone for a word that is none of them); case does not matter.
std::vector<std::string> AnswerWords(Rtl::TMsgButtons buttons);
Rtl::TModalResult AnswerOf(Rtl::TMsgButtons buttons, const std::string& word);
// A message text as terminal lines: CR LF, a lone CR and LF become one line
// break, other control characters are shown as '?'.
std::string TerminalText(const std::string& text);

// Standard output through a stream that keeps the system's reason of the
// first failed write, for CheckStandardOutput; call first thing in main.
void CaptureStandardOutputErrors();
// Flushes and closes standard output: 0, or 2 after "qx: write error:
// <reason>" on stderr when any write to it failed, as the standard tools do.
int CheckStandardOutput();

// The full name of an existing regular file that may be read, or nothing
// after reporting "not a readable file: <name>: <reason>".
std::optional<Rtl::String> ExistingFile(const std::string& name);
// The full name (no trailing '/') of an existing folder that may be listed,
// the current one for "", or nothing after reporting "not a folder: <name>:
// <reason>".
std::optional<Rtl::String> ExistingFolder(const std::string& name);

// An output file that may be replaced: not the input (same device and inode)
// and a regular file or none (a device or FIFO there would be replaced by a
// plain file). Reports the reason when not.
bool SoundOutput(const std::string& output, const std::string& input);
// The same device and inode, whatever the names (false when either is missing).
bool SameFile(const std::string& a, const std::string& b);

// True for 0 (the default code page) and the locale identifiers whose
// language has a code page; otherwise reports the unknown value.
bool KnownLanguage(uint32_t language);

// Prints "qx: <message>" on stderr, control characters shown as '?'.
void ReportError(const std::string& message);
std::string Utf8(const Rtl::String& s);

}  // namespace Qx
