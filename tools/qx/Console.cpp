/*
 * Handles what qx shares with the terminal and the system: Ctrl-C, progress lines, questions,
 * error lines, checks of named files and failed writes to standard output. A Ctrl-C sets a flag,
 * and the process-messages hook then runs the current stop action once; while an AbandonableWork
 * is alive, the signal handler itself removes the listed files and exits instead.
 * InstallInterruptHook has to run before either works. CaptureStandardOutputErrors swaps stdout
 * for a stream that remembers its first write error, and CheckStandardOutput reports it at the end
 * and closes the descriptor, so nothing can be printed after it.
 */
#include "Console.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "PrintableName.h"
#include "Wingenok.h"
#include "rtl/Application.h"
#include "rtl/Files.h"
#include "rtl/Paths.h"
#include "rtl/SiblingFile.h"

namespace Qx {

namespace {
std::atomic<bool> g_interrupted{false};
std::function<void()> g_stop;
bool g_stopCalled = false;

// What the signal handler may touch while an AbandonableWork runs: names
// made before it began and not changed until it ends.
volatile sig_atomic_t g_abandonable = 0;
std::vector<std::string> g_abandonNames;
// Found out in advance, since isatty is not among the calls a signal handler may make.
bool g_stderrIsTerminal = false;

// Runs inside the signal handler, so it keeps to unlink, write and _exit: no stdio, no allocation,
// no destructors. Names that do not exist are passed over, and text still buffered for stdout is
// lost. The status 130 is 128 plus SIGINT's number, 2.
void AbandonNow() {
  for (const std::string& name : g_abandonNames) ::unlink(name.c_str());
  static const char onTerminal[] = "\r\033[Kqx: stopped\n";
  static const char plain[] = "qx: stopped\n";
  if (g_stderrIsTerminal) {
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, onTerminal, sizeof onTerminal - 1);
  } else {
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, plain, sizeof plain - 1);
  }
  ::_exit(130);
}

void OnSigInt(int) {
  g_interrupted.store(true);
  if (g_abandonable) AbandonNow();
}

void CheckInterrupt() {
  if (g_interrupted.load() && !g_stopCalled && g_stop) {
    // Set before the call, so that a stop action that processes messages itself is not called
    // again from here.
    g_stopCalled = true;
    g_stop();
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trimmed(const std::string& s) {
  size_t from = 0, to = s.size();
  while (from < to && std::isspace(static_cast<unsigned char>(s[from]))) ++from;
  while (to > from && std::isspace(static_cast<unsigned char>(s[to - 1]))) --to;
  return s.substr(from, to - from);
}

std::string WordList(const std::vector<std::string>& words) {
  std::string list;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
    list += words[i];
  }
  return list;
}

}  // namespace

std::string Utf8(const Rtl::String& s) { return Rtl::ToUtf8(s); }

Progress::Progress(std::string label) : label_(std::move(label)), tty_(::isatty(STDERR_FILENO) != 0) {}

Progress::~Progress() { Done(); }

void Progress::Percent(int percent) {
  if (!tty_ || percent == last_) return;
  last_ = percent;
  std::fprintf(stderr, "\r%s %3d%%", label_.c_str(), percent);
  std::fflush(stderr);
  shown_ = true;
}

void Progress::Text(const std::string& text) {
  if (!tty_) return;
  // A 75-byte path loses its first 18 bytes: three dots and the last 57 bytes keep the text at 60.
  std::string t = text.size() > 60 ? "..." + text.substr(text.size() - 57) : text;
  std::fprintf(stderr, "\r\033[K%s %s", label_.c_str(), TerminalText(t).c_str());
  std::fflush(stderr);
  shown_ = true;
}

// Clearing shown_ lets a second call do nothing, such as the destructor's after an explicit Done.
void Progress::Done() {
  if (tty_ && shown_) {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }
  shown_ = false;
}

void InstallInterruptHook() {
  // The handler is installed once, as a repeat would undo the return to the default action after
  // the first Ctrl-C. The hook below is wrapped on each call.
  static bool installed = false;
  if (!installed) {
    installed = true;
    g_stderrIsTerminal = ::isatty(STDERR_FILENO) != 0;
    struct sigaction sa {};
    sa.sa_handler = OnSigInt;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a question waiting on the terminal ends at Ctrl-C. The
    // second Ctrl-C finds the default action again.
    sa.sa_flags = SA_RESETHAND;
    ::sigaction(SIGINT, &sa, nullptr);
  }
  Rtl::TApplication::TProcessMessagesHook previous = Rtl::Application()->ProcessMessagesHook();
  Rtl::Application()->SetProcessMessagesHook([previous] {
    if (previous) previous();
    CheckInterrupt();
  });
}

// An interrupt that came before this call is not lost: CheckInterrupt runs the new action at once,
// so whatever it uses must exist already.
void SetStopAction(std::function<void()> stop) {
  g_stop = std::move(stop);
  g_stopCalled = false;
  CheckInterrupt();
}

bool Interrupted() { return g_interrupted.load(); }

// There is one global list, so two of these must not overlap: the end of the inner one would clear
// the names of the outer.
AbandonableWork::AbandonableWork(const std::vector<std::string>& removeOnInterrupt) {
  g_abandonNames = removeOnInterrupt;
  // The names are complete before the handler may read them.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_abandonable = 1;
  // A Ctrl-C that came before the flag was raised only set g_interrupted; without this check the
  // work would go on.
  if (g_interrupted.load()) AbandonNow();
}

AbandonableWork::~AbandonableWork() {
  // The constructor's order reversed: the handler must stop using the names before they are
  // cleared.
  g_abandonable = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_abandonNames.clear();
}

std::vector<std::string> SiblingNamesOf(const std::string& target) {
  return Rtl::SiblingNamesOf(Rtl::ExpandFileName(Rtl::FromUtf8(target)));
}

std::vector<std::string> AnswerWords(Rtl::TMsgButtons buttons) {
  switch (buttons) {
    case Rtl::TMsgButtons::mbOK: return {"ok"};
    case Rtl::TMsgButtons::mbOKCancel: return {"ok", "cancel"};
    case Rtl::TMsgButtons::mbYesNo: return {"yes", "no"};
    case Rtl::TMsgButtons::mbYesNoCancel: return {"yes", "no", "cancel"};
  }
  return {};
}

// " YES\n" gives mrYes, while "y" or a word the buttons do not offer gives mrNone, which makes the
// message box ask again. The return after the three tests stands for "no": a word added to
// AnswerWords needs its own test above it.
Rtl::TModalResult AnswerOf(Rtl::TMsgButtons buttons, const std::string& word) {
  const std::string answer = Lower(Trimmed(word));
  for (const std::string& w : AnswerWords(buttons))
    if (answer == w) {
      if (w == "ok") return Rtl::TModalResult::mrOk;
      if (w == "cancel") return Rtl::TModalResult::mrCancel;
      if (w == "yes") return Rtl::TModalResult::mrYes;
      return Rtl::TModalResult::mrNo;
    }
  return Rtl::TModalResult::mrNone;
}

// Turns each CR or CRLF into one line break, so that text cannot go back over its own line, and
// other control characters, ESC included, into '?'. Bytes from 0x80 up pass unchanged, which keeps
// UTF-8 whole.
std::string TerminalText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n' || c == '\t') {
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void InstallTerminalMessageBox() {
  Rtl::SetMessageBoxHandler([](const Rtl::TMessageBoxRequest& req) {
    // Separate streams: one stream may not read right after it wrote.
    std::FILE* in = std::fopen("/dev/tty", "r");
    // The terminal is opened directly, so a question reaches the user even when stdin or stderr is
    // redirected. Without a terminal, stdin and stderr serve instead.
    std::FILE* tty = in ? std::fopen("/dev/tty", "w") : nullptr;
    std::FILE* out = tty ? tty : stderr;
    if (!in) in = stdin;
    std::fprintf(out, "\n[%s]\n%s\n", TerminalText(Utf8(req.Caption)).c_str(), TerminalText(Utf8(req.Text)).c_str());
    // Stays mrCancel when the input ends or Ctrl-C breaks the wait, even for mbYesNo, where cancel
    // is not offered.
    Rtl::TModalResult result = Rtl::TModalResult::mrCancel;
    if (req.Buttons == Rtl::TMsgButtons::mbOK) {
      result = Rtl::TModalResult::mrOk;
    } else {
      const std::string words = WordList(AnswerWords(req.Buttons));
      std::fprintf(out, "Answer %s: ", words.c_str());
      std::fflush(out);
      char line[256];
      while (!Interrupted() && std::fgets(line, sizeof line, in)) {
        // An answer from a file or pipe is not echoed: end the prompt's line.
        if (!::isatty(::fileno(in))) std::fputc('\n', out);
        const Rtl::TModalResult answer = AnswerOf(req.Buttons, line);
        if (answer != Rtl::TModalResult::mrNone) {
          result = answer;
          break;
        }
        std::fprintf(out, "Please answer %s, in full: ", words.c_str());
        std::fflush(out);
      }
    }
    if (in != stdin) std::fclose(in);
    if (tty) std::fclose(tty);
    return result;
  });
}

namespace {

// Why a name given as an input is not what the command reads: the system's
// reason, or what the name is instead; nothing when it is fine.
std::optional<std::string> InputProblem(const std::string& name, bool folder) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return std::strerror(errno);
  if (folder && !S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  if (!folder && S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!folder && !S_ISREG(st.st_mode)) return "not a regular file";
  // A folder must be enterable; what else it needs depends on the command.
  if (::access(name.c_str(), folder ? X_OK : R_OK) != 0) return std::strerror(errno);
  return std::nullopt;
}

}  // namespace

// The name as typed is tested for the reason to report; the expanded one is what the caller gets.
std::optional<Rtl::String> ExistingFile(const std::string& name) {
  Rtl::String full = Rtl::ExpandFileName(Rtl::FromUtf8(name));
  const std::optional<std::string> problem = InputProblem(name, false);
  if (!problem && Rtl::FileExists(full)) return full;
  ReportError("not a readable file: " + PrintableName(name) + ": " + problem.value_or("not a regular file"));
  return std::nullopt;
}

std::optional<Rtl::String> ExistingFolder(const std::string& name) {
  Rtl::String full = Rtl::ExcludeTrailingPathDelimiter(Rtl::ExpandFileName(Rtl::FromUtf8(name.empty() ? "." : name)));
  const std::optional<std::string> problem = InputProblem(name.empty() ? "." : name, true);
  if (!problem && Rtl::DirectoryExists(full)) return full;
  ReportError("not a folder: " + PrintableName(name) + ": " + problem.value_or(std::strerror(ENOTDIR)));
  return std::nullopt;
}

// Device and inode together identify a file, so hard links and symbolic links match too. False
// when either name cannot be looked up.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SoundOutput(const std::string& output, const std::string& input) {
  if (SameFile(output, input)) {
    ReportError("the output " + output + " is the input file " + input);
    return false;
  }
  struct stat st {};
  // lstat looks at the link itself, so a symbolic link passes here whatever it points to; a
  // folder, device or pipe is refused. A name that does not exist yet passes.
  if (::lstat(output.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    ReportError("cannot write " + output + ": not a regular file");
    return false;
  }
  return true;
}

bool KnownLanguage(uint32_t language) {
  if (language == 0 || Wingenok::LCIDToCodePage(language) != 0) return true;
  ReportError("unknown --language " + std::to_string(language) +
              ": give a Windows locale identifier such as 1033, 1049 or 1041");
  return false;
}

// Keeps a message on one line: "a\r\nb" becomes "a\nb" in TerminalText and "a b" here.
void ReportError(const std::string& message) {
  std::string line = TerminalText(message);
  for (char& c : line)
    if (c == '\n' || c == '\t') c = ' ';
  std::fprintf(stderr, "qx: %s\n", line.c_str());
}

namespace {

std::FILE* g_originalStdout = nullptr;
int g_stdoutError = 0;

// Goes on until the whole block is out, as write may take just part of it, and retries when a
// signal interrupts. On failure it returns fewer bytes than asked, which marks the stream as
// failed; the first errno is kept because stdio's error flag does not hold the reason.
ssize_t WriteStandardOutput(void*, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (g_stdoutError == 0) g_stdoutError = errno;
      return static_cast<ssize_t>(done);
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

void CaptureStandardOutputErrors() {
  cookie_io_functions_t io{};
  io.write = WriteStandardOutput;
  std::FILE* captured = ::fopencookie(nullptr, "w", io);
  if (!captured) return;
  std::setvbuf(captured, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, 1 << 16);
  // What is already buffered goes out through the old stream before the swap, so the output keeps
  // its order.
  std::fflush(stdout);
  g_originalStdout = stdout;
  stdout = captured;
}

int CheckStandardOutput() {
  // A failed write may surface only when the buffer is flushed or the
  // descriptor closed (a full disk, a file system that reports late).
  int error = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) error = g_stdoutError != 0 ? g_stdoutError : EIO;
  if (stdout != g_originalStdout && g_originalStdout) {
    std::fclose(stdout);
    stdout = g_originalStdout;
  }
  // The original stream carries what the argument parser printed (--help).
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && error == 0) error = errno != 0 ? errno : EIO;
  // A descriptor that was already closed (EBADF) does not count as a write error. An error found
  // earlier is kept, so the first cause is the one reported.
  if (::close(STDOUT_FILENO) != 0 && errno != EBADF && error == 0) error = errno;
  if (error == 0) return 0;
  std::fprintf(stderr, "qx: write error: %s\n", std::strerror(error));
  return 2;
}

}  // namespace Qx
