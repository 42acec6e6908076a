/*
 * Runs the demo as a separate process and observes it through a state file in the session's
 * scratch folder. The constructor fixes the file's path, builds arguments and environment, and
 * only then starts the program. Each query reads the file afresh, and the waiting methods repeat
 * that query until a test holds or the bound runs out. Rect and ClickOn build on those waits to
 * turn a reported rectangle into a real pointer position.
 */
#include "DemoSession.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace QxTest {

std::string SampleCorpus() { return std::string(QX_SAMPLES_DIR) + "/corpus"; }

TDemoSession::TDemoSession(const std::string& folder, const std::vector<std::string>& extraArgs, bool waitForWindow,
                           const std::vector<std::string>& extraEnv, const std::string& program) {
  FStateFile = Rtl::ToUtf8(FScratch.File("state.txt"));
  std::vector<std::string> argv{program, "--state-file", FStateFile};
  // The folder goes straight after the program name, giving program, folder, --state-file, path.
  // An empty folder adds no argument at all, rather than an empty one.
  if (!folder.empty()) argv.insert(argv.begin() + 1, folder);
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  // The demo's message boxes and file dialogs are Qt's own, so that the
  // test can answer them with keys.
  // What the demo remembers stays in the test's own folder.
  std::vector<std::string> env{"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + Rtl::ToUtf8(FScratch.File("config"))};
  // In a sanitizer build the desktop bus library's own allocations at exit
  // are not the demo's leaks.
  std::string suppressions = Rtl::ToUtf8(FScratch.Write("lsan.supp", "leak:libdbus-1.so\n"));
  const char* lsan = std::getenv("LSAN_OPTIONS");
  env.push_back("LSAN_OPTIONS=suppressions=" + suppressions + (lsan && *lsan ? std::string(":") + lsan : ""));
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  FProgram = std::make_unique<RealDisplay::TProgram>(argv, env);
  // A window that does not appear raises no error here; FWindow stays 0, which is what tests check
  // through Window().
  if (waitForWindow) WaitForWindow();
}

// The program is stopped while FScratch still exists, since members are destroyed only after this
// body.
TDemoSession::~TDemoSession() { FProgram->Stop(); }

unsigned long TDemoSession::WaitForWindow(RealDisplay::Millis bound) {
  FWindow = RealDisplay::WaitForWindow("QX corpus browser$", FProgram->Pid(), bound);
  return FWindow;
}

std::map<std::string, std::string> TDemoSession::State() const {
  std::map<std::string, std::string> state;
  std::ifstream in(FStateFile);
  for (std::string line; std::getline(in, line);) {
    // Only the first equals sign separates, so a value may contain more of them. Lines without one
    // are skipped, and a repeated key keeps its last value.
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value;
    for (size_t i = eq + 1; i < line.size(); ++i) {
      // A backslash followed by n or r becomes a line break or carriage return, and before any
      // other character it is dropped, so two backslashes give one. A lone backslash at the end of
      // the line is kept.
      if (line[i] == '\\' && i + 1 < line.size()) {
        char c = line[++i];
        value += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
      } else {
        value += line[i];
      }
    }
    state[line.substr(0, eq)] = value;
  }
  return state;
}

std::string TDemoSession::State(const std::string& key) const {
  auto state = State();
  auto it = state.find(key);
  // A missing key and an empty value look the same to the caller.
  return it == state.end() ? std::string() : it->second;
}

::testing::AssertionResult TDemoSession::WaitForState(const std::string& key, const std::string& value,
                                                      RealDisplay::Millis bound) {
  return WaitForState(
      key, [&](const std::string& v) { return v == value; }, bound);
}

::testing::AssertionResult TDemoSession::WaitForState(const std::string& key,
                                                      const std::function<bool(const std::string&)>& test,
                                                      RealDisplay::Millis bound) {
  // The test is also called with an empty string while the key is missing, so it must cope with
  // that.
  if (RealDisplay::WaitFor([&] { return test(State(key)); }, bound)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << key << " is \"" << State(key) << "\"";
}

RealDisplay::TGeometry TDemoSession::Rect(const std::string& control) {
  // The result is ignored on purpose of the return value: after a timeout the last reported text
  // is parsed anyway, and callers judge by the width.
  WaitForState("rect." + control, [](const std::string& v) { return ParseRect(v).Width > 0; });
  return ParseRect(State("rect." + control));
}

bool TDemoSession::ClickOn(const std::string& control) {
  RealDisplay::TGeometry g = Rect(control);
  return g.Width > 0 && RealDisplay::Click(g.X + g.Width / 2, g.Y + g.Height / 2);
}

RealDisplay::TGeometry ParseRect(const std::string& text) {
  RealDisplay::TGeometry g;
  std::istringstream in(text);
  in >> g.X >> g.Y >> g.Width >> g.Height;
  return g;
}

std::vector<std::string> Rows(const std::string& value) {
  std::vector<std::string> rows;
  std::istringstream in(value);
  // A final line break adds no empty row: "a\nb\n" gives two rows and an empty value gives none,
  // while blank lines in between are kept.
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

}  // namespace QxTest
