#include "Console.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>

#include "rtl/Application.h"
#include "rtl/Files.h"
#include "rtl/MessageBox.h"
#include "rtl/Paths.h"

namespace Qx {

namespace {
std::atomic<bool> g_interrupted{false};
std::function<void()> g_stop;
bool g_stopCalled = false;

void OnSigInt(int) { g_interrupted.store(true); }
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
  std::string t = text.size() > 60 ? "..." + text.substr(text.size() - 57) : text;
  std::fprintf(stderr, "\r\033[K%s %s", label_.c_str(), t.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void Progress::Done() {
  if (tty_ && shown_) {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }
  shown_ = false;
}

void InstallInterruptHook() {
  struct sigaction sa{};
  sa.sa_handler = OnSigInt;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  Rtl::Application()->SetProcessMessagesHook([] {
    if (g_interrupted.load() && !g_stopCalled && g_stop) {
      g_stopCalled = true;
      g_stop();
    }
  });
}

void SetStopAction(std::function<void()> stop) {
  g_stop = std::move(stop);
  g_stopCalled = false;
}

bool Interrupted() { return g_interrupted.load(); }

void InstallTerminalMessageBox() {
  Rtl::SetMessageBoxHandler([](const Rtl::TMessageBoxRequest& req) {
    std::FILE* in = std::fopen("/dev/tty", "r+");
    std::FILE* out = in ? in : stderr;
    if (!in) in = stdin;
    std::fprintf(out, "\n[%s]\n%s\n", Utf8(req.Caption).c_str(), Utf8(req.Text).c_str());
    Rtl::TModalResult result = Rtl::TModalResult::mrCancel;
    if (req.Buttons == Rtl::TMsgButtons::mbOK) {
      result = Rtl::TModalResult::mrOk;
    } else {
      bool yesNo = req.Buttons != Rtl::TMsgButtons::mbOKCancel;
      std::fprintf(out, yesNo ? "Answer y(es) or n(o): " : "Answer o(k) or c(ancel): ");
      std::fflush(out);
      char line[64];
      if (std::fgets(line, sizeof line, in)) {
        char c = static_cast<char>(line[0] | 0x20);
        if (yesNo) result = c == 'y' ? Rtl::TModalResult::mrYes : (c == 'n' ? Rtl::TModalResult::mrNo : Rtl::TModalResult::mrCancel);
        else result = c == 'o' || c == 'y' ? Rtl::TModalResult::mrOk : Rtl::TModalResult::mrCancel;
      }
    }
    if (in != stdin) std::fclose(in);
    return result;
  });
}

std::optional<Rtl::String> ExistingFile(const std::string& name) {
  Rtl::String full = Rtl::ExpandFileName(Rtl::FromUtf8(name));
  if (Rtl::FileExists(full)) return full;
  ReportError("not a readable file: " + name);
  return std::nullopt;
}

std::optional<Rtl::String> ExistingFolder(const std::string& name) {
  Rtl::String full = Rtl::ExcludeTrailingPathDelimiter(Rtl::ExpandFileName(Rtl::FromUtf8(name.empty() ? "." : name)));
  if (Rtl::DirectoryExists(full)) return full;
  ReportError("not a folder: " + name);
  return std::nullopt;
}

void ReportError(const std::string& message) { std::fprintf(stderr, "qx: %s\n", message.c_str()); }

}  // namespace Qx
