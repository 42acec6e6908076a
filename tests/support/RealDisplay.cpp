/*
 * Starts a private X server, runs programs on it, drives them with mouse and keyboard input, and
 * reads the screen back as pixels. The X work is done by command-line tools started through Spawn,
 * usually by way of Run, which collects their output and exit status. The TXServer constructor
 * puts the display's address into this process's environment, and children get a copy of that
 * environment when they start, so the server must exist before programs, input or captures are
 * used. WaitFor, Run and WaitChild call the event pump between polls, so the calling process can
 * handle its own events while it waits.
 */
#include "RealDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace RealDisplay {

namespace {

using Clock = std::chrono::steady_clock;
constexpr Millis kPollInterval{20};

// A function-local static is built on first use, so the pump can be set even while other static
// objects are still being constructed.
std::function<void()>& Pump() {
  static std::function<void()> pump;
  return pump;
}

void PumpOnce() {
  // An empty std::function throws when called, so having no pump set must be checked for.
  if (Pump()) Pump()();
}

// The environment for a child: ours, with the extra entries put over it.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::map<std::string, std::string> byName;
  // Names keep the place where they were first seen, while the last value wins: A=1, B=2 with the
  // extra entry A=3 gives A=3, B=2.
  std::vector<std::string> order;
  auto put = [&](const std::string& entry) {
    std::string name = entry.substr(0, entry.find('='));
    if (!byName.count(name)) order.push_back(name);
    byName[name] = entry;
  };
  for (char** e = environ; *e; ++e) put(*e);
  for (const auto& e : extra) put(e);
  std::vector<std::string> env;
  for (const auto& name : order) env.push_back(byName[name]);
  return env;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// until exec. The closing null ends the array, as exec requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

struct TSpawnOptions {
  int StdoutFd = -1;      // where the child's standard output goes (-1: ours)
  int StderrFd = -1;      // where its standard error goes (-1: ours)
  int InheritFd = -1;     // one more descriptor the child keeps open
  // The child's whole environment, not additions to ours; when empty, the child gets a copy of
  // ours.
  std::vector<std::string> Env;
};

// fork and exec; the child gets TERM when this process dies, so nothing it
// starts outlives a crashed or killed test.
pid_t Spawn(std::vector<std::string> argv, TSpawnOptions options) {
  // The argument and environment arrays are built before the fork because building them allocates
  // memory, which the child may not do.
  std::vector<char*> args = Pointers(argv);
  std::vector<std::string> envStrings = options.Env.empty() ? ChildEnvironment({}) : options.Env;
  std::vector<char*> env = Pointers(envStrings);
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Taken before the fork so that the child has a value to compare its parent with.
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would come. The child then already
    // has another parent, and ends here by itself.
    if (getppid() != parent) _exit(127);
    if (devNull >= 0) dup2(devNull, 0);
    // dup2 leaves close-on-exec off on the new descriptor, so 0, 1 and 2 survive the exec while
    // the originals opened with O_CLOEXEC are closed by it.
    if (options.StdoutFd >= 0) dup2(options.StdoutFd, 1);
    if (options.StderrFd >= 0) dup2(options.StderrFd, 2);
    // The flag is cleared in the child only; our own copy keeps it, so other children do not
    // inherit the descriptor.
    if (options.InheritFd >= 0) fcntl(options.InheritFd, F_SETFD, 0);
    execvpe(args[0], args.data(), env.data());
    // Reached only when exec fails. Callers see 127, the status a shell gives for a command it
    // cannot find.
    _exit(127);
  }
  if (devNull >= 0) close(devNull);
  return pid;
}

// Waits for a child with a bound, pumping; its exit status, or -1 (then the
// child is still running).
int WaitChild(pid_t pid, Millis bound) {
  auto end = Clock::now() + bound;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // Death by a signal is reported as 128 plus its number, so SIGTERM (15) gives 143 and cannot
    // be confused with the -1 for no result.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -1;
    // The deadline is looked at after waitpid, so a bound of zero still collects a child that has
    // already ended.
    if (Clock::now() >= end) return -1;
    PumpOnce();
    std::this_thread::sleep_for(Millis(5));
  }
}

void KillAndReap(pid_t pid) {
  // kill would take 0 or -1 as a whole group of processes. The check also makes a second Stop
  // harmless, since fPid is -1 by then.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitChild(pid, Millis(5000)) >= 0) return;
  // SIGKILL cannot be caught or ignored, so the wait without a bound that follows does end.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Each byte becomes two digits, so 16 bytes give 32 characters.
std::string RandomHex(size_t bytes) {
  std::ifstream in("/dev/urandom", std::ios::binary);
  std::string hex;
  static const char digits[] = "0123456789abcdef";
  for (size_t i = 0; i < bytes; ++i) {
    unsigned char c = static_cast<unsigned char>(in.get());
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string ReadFileText(const std::string& name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Xdotool(const std::vector<std::string>& args, bool* ok = nullptr) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  TToolResult r = Run(argv);
  if (ok) *ok = r.Ok();
  return r.Out;
}

bool XdotoolOk(const std::vector<std::string>& args) {
  bool ok = false;
  Xdotool(args, &ok);
  return ok;
}

// The code points of text beyond ASCII (text is UTF-8).
std::vector<char32_t> BeyondAscii(const std::string& text) {
  std::vector<char32_t> found;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length > 1 && i + static_cast<size_t>(length) <= text.size()) {
      // The mask keeps the lead byte's payload bits, and each further byte adds six. For C3 A9 the
      // length is 2, the mask 0x1F, and (0x03 << 6) | 0x29 gives 0xE9.
      char32_t c = lead & (0x7F >> length);
      for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    }
    i += static_cast<size_t>(length);
  }
  return found;
}

// Gives each character of text beyond ASCII a key of its own in the display's
// map, once. xdotool would otherwise bind a spare key for each such press and
// take it back at once, and a program that reads both changes of the map
// before the press loses the character (a checkout under a home folder named
// with an accent types its paths so).
bool BindKeysFor(const std::string& text) {
  static std::map<std::string, std::vector<char32_t>> bound;  // by display
  const char* display = std::getenv("DISPLAY");
  std::vector<char32_t>& done = bound[display ? display : ""];
  for (const char32_t c : BeyondAscii(text)) {
    if (std::find(done.begin(), done.end(), c) != done.end()) continue;
    // A key the map leaves empty ("keycode  N =").
    int spare = -1;
    // The map is read again for each character, because the key bound in the previous round is no
    // longer empty.
    std::istringstream keys(Run({"xmodmap", "-pke"}).Out);
    for (std::string line; std::getline(keys, line);) {
      std::istringstream words(line);
      std::string keycode, equals, symbol;
      int code = 0;
      // A line with no symbol after the equals sign is an empty key. The loop runs on, so the last
      // such key is taken.
      if ((words >> keycode >> code >> equals) && keycode == "keycode" && !(words >> symbol)) spare = code;
    }
    if (spare < 0) return false;
    char keysym[16];
    std::snprintf(keysym, sizeof keysym, "U%04X", static_cast<unsigned>(c));
    // The symbol is given twice, for the plain and the shifted place, so the key yields the same
    // character with or without Shift. For 0xE9 it is U00E9.
    if (!Run({"xmodmap", "-e", "keycode " + std::to_string(spare) + " = " + keysym + " " + keysym}).Ok()) return false;
    // Noted only after xmodmap succeeded, so a failed binding is tried again next time.
    done.push_back(c);
  }
  return true;
}

}  // namespace

void SetEventPump(std::function<void()> pump) { Pump() = std::move(pump); }

// The pump runs before the condition, so a test sees the effect of events just handled. The
// condition is tested at least once, even with a bound of zero.
bool WaitFor(const std::function<bool()>& condition, Millis bound) {
  auto end = Clock::now() + bound;
  for (;;) {
    PumpOnce();
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

TToolResult Run(const std::vector<std::string>& argv, Millis bound) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  TSpawnOptions options;
  options.StdoutFd = fds[1];
  pid_t pid = Spawn(argv, options);
  // While our copy of the write end is open, read can never report the end of the output, and the
  // loop would run to its deadline.
  close(fds[1]);
  TToolResult result;
  auto end = Clock::now() + bound;
  bool open = true;
  // The pipe is emptied while the child runs; a child with more output than the pipe holds would
  // otherwise block and not finish. The short poll keeps the pump going when nothing arrives.
  while (open && Clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(kPollInterval.count())) > 0) {
      char buffer[65536];
      ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n > 0) result.Out.append(buffer, static_cast<size_t>(n));
      else if (n == 0 || errno != EINTR) open = false;
    }
    PumpOnce();
  }
  close(fds[0]);
  auto left = std::chrono::duration_cast<Millis>(end - Clock::now());
  // The output can end shortly before the process does, so the rest of the bound goes to waiting
  // for the exit. A negative remainder becomes zero.
  result.Status = WaitChild(pid, std::max(left, Millis(0)));
  // Out of time: the child is killed and reaped, and the result keeps status -1 with whatever
  // output was read.
  if (result.Status < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return result;
}

TXServer::TXServer(int width, int height) : fWidth(width), fHeight(height) {
  char dirTemplate[] = "/tmp/qx-xserver-XXXXXX";
  if (!mkdtemp(dirTemplate)) throw std::runtime_error("cannot make a folder for the X server");
  fDir = dirTemplate;
  std::string auth = fAuth = fDir + "/Xauthority";
  std::string runtime = fRuntime = fDir + "/runtime";
  fLog = fDir + "/Xvfb.log";
  // O_EXCL and O_NOFOLLOW refuse a file or link already there, and mode 0600 keeps the cookie
  // readable by this user only.
  int authFd = open(auth.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (authFd < 0 || mkdir(runtime.c_str(), 0700) != 0) throw std::runtime_error("cannot prepare " + fDir);
  close(authFd);
  std::string cookie = RandomHex(16);
  // The server accepts every cookie of its file; clients look theirs up by
  // display number, added once the server has chosen it.
  if (!Run({"xauth", "-q", "-f", auth, "add", ":0", ".", cookie}).Ok())
    throw std::runtime_error("xauth cannot write " + auth);

  // Xvfb picks a free display number itself and writes it to this pipe, followed by a line break,
  // when it is ready for clients.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  int log = open(fLog.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  TSpawnOptions options;
  options.StdoutFd = log;
  options.StderrFd = log;
  options.InheritFd = fds[1];
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The descriptor number in the arguments is valid in the child because InheritFd keeps it open
  // across exec. Without -noreset the server would reset whenever its last client left, and the
  // tools used here are clients that come and go.
  fPid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                "-noreset", "-auth", auth},
               options);
  // With our write end closed, a server that dies early ends the pipe, and the loop below stops at
  // once instead of using up its time.
  close(fds[1]);
  if (log >= 0) close(log);

  std::string number;
  auto end = Clock::now() + kPatience;
  // The number may arrive in pieces, so reading goes on until the line break shows it is complete.
  while (number.find('\n') == std::string::npos && Clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char c[16];
      ssize_t n = read(fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, static_cast<size_t>(n));
    }
  }
  close(fds[0]);
  // A constructor that throws gets no destructor call, so the process and folder are cleared up
  // here. The log is read before its folder goes.
  if (number.find('\n') == std::string::npos) {
    KillAndReap(fPid);
    std::string why = ReadFileText(fLog);
    std::filesystem::remove_all(fDir);
    throw std::runtime_error("Xvfb did not start: " + why);
  }
  number.erase(number.find('\n'));
  fDisplay = ":" + number;
  if (number != "0") Run({"xauth", "-q", "-f", auth, "add", fDisplay, ".", cookie});
  // Set only once the server has answered, so a failed start leaves these variables as they were.
  setenv("DISPLAY", fDisplay.c_str(), 1);
  setenv("XAUTHORITY", auth.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

// Uses only calls allowed in a signal handler, with paths stored beforehand so that nothing is
// allocated. It does not wait for the server, and rmdir removes a folder only if it is empty,
// hence files first and the outer folder last.
void TXServer::StopFromSignal() const noexcept {
  if (fPid > 0) kill(fPid, SIGTERM);
  unlink(fAuth.c_str());
  unlink(fLog.c_str());
  rmdir(fRuntime.c_str());
  rmdir(fDir.c_str());
}

TXServer::~TXServer() {
  KillAndReap(fPid);
  unsetenv("DISPLAY");
  std::error_code ignored;
  // The error_code form reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(fDir, ignored);
}

// A program that cannot be executed raises nothing here; it shows up as exit status 127.
TProgram::TProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  TSpawnOptions options;
  options.Env = ChildEnvironment(env);
  fPid = Spawn(argv, options);
}

TProgram::~TProgram() { Stop(); }

bool TProgram::Running() {
  if (fPid <= 0) return false;
  int status = 0;
  if (waitpid(fPid, &status, WNOHANG) == fPid) {
    // Finding the program ended also reaps it, so the status is kept for a later WaitForExit.
    // Clearing fPid prevents a signal to an unrelated process that is given the same number later.
    fStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    fPid = -1;
    return false;
  }
  return true;
}

int TProgram::WaitForExit(Millis bound) {
  if (fPid > 0) {
    int status = WaitChild(fPid, bound);
    // On a timeout fPid is kept, so the caller can wait again or stop the program.
    if (status < 0) return -1;
    fStatus = status;
    fPid = -1;
  }
  return fStatus;
}

void TProgram::Stop() {
  KillAndReap(fPid);
  fPid = -1;
}

std::vector<unsigned long> Windows(const std::string& nameRegex, pid_t pid) {
  // With --all a window must match both the name and the process; a pid of 0 or less leaves the
  // process out of the search.
  std::vector<std::string> args{"search", "--all", "--onlyvisible", "--name"};
  if (pid > 0) {
    args.push_back("--pid");
    args.push_back(std::to_string(pid));
  }
  args.push_back(nameRegex);
  std::vector<unsigned long> found;
  std::istringstream ids(Xdotool(args));
  for (unsigned long id; ids >> id;) found.push_back(id);
  return found;
}

unsigned long WaitForWindow(const std::string& nameRegex, pid_t pid, Millis bound) {
  // 0 can stand for no window because X gives no window that id.
  unsigned long found = 0;
  WaitFor(
      [&] {
        std::vector<unsigned long> all = Windows(nameRegex, pid);
        if (!all.empty()) found = all.front();
        return found != 0;
      },
      bound);
  return found;
}

// Success takes the whole bound, since a window could still appear; failure returns as soon as one
// does.
bool NoWindowWithin(const std::string& nameRegex, pid_t pid, Millis bound) {
  return WaitForWindow(nameRegex, pid, bound) == 0;
}

std::optional<TGeometry> WindowGeometry(unsigned long window) {
  TToolResult r = Run({"xwininfo", "-id", std::to_string(window)});
  if (!r.Ok()) return std::nullopt;
  TGeometry g;
  auto field = [&](const char* label) {
    auto at = r.Out.find(label);
    // atoi skips the blanks after the label and stops at the first character that is not a digit.
    // A missing label gives 0.
    return at == std::string::npos ? 0 : std::atoi(r.Out.c_str() + at + std::strlen(label));
  };
  g.X = field("Absolute upper-left X:");
  g.Y = field("Absolute upper-left Y:");
  g.Width = field("Width:");
  g.Height = field("Height:");
  return g;
}

bool ResizeWindow(unsigned long window, int width, int height) {
  return XdotoolOk({"windowsize", std::to_string(window), std::to_string(width), std::to_string(height)});
}

bool FocusWindow(unsigned long window) { return XdotoolOk({"windowfocus", "--sync", std::to_string(window)}); }

namespace {
std::optional<std::pair<int, int>> PointerAt() {
  bool ok = false;
  std::string out = Xdotool({"getmouselocation", "--shell"}, &ok);
  auto field = [&](const char* label) -> std::optional<int> {
    auto at = out.find(label);
    if (at == std::string::npos) return std::nullopt;
    return std::atoi(out.c_str() + at + std::strlen(label));
  };
  auto x = field("X="), y = field("Y=");
  if (!ok || !x || !y) return std::nullopt;
  return std::make_pair(*x, *y);
}
}  // namespace

// xdotool's own --sync waits many seconds when the pointer is already there,
// so the move is followed by asking where the pointer is.
bool MoveTo(int x, int y) {
  if (!XdotoolOk({"mousemove", std::to_string(x), std::to_string(y)})) return false;
  // A failed query yields no value, which never equals the target, so it is simply asked again
  // until the time is up.
  return WaitFor([&] { return PointerAt() == std::make_pair(x, y); });
}

bool Click(int x, int y, int button) { return MoveTo(x, y) && XdotoolOk({"click", std::to_string(button)}); }

bool DoubleClick(int x, int y) {
  // Both clicks come from one xdotool call, so the start of a second process cannot stretch the 80
  // ms between them.
  return MoveTo(x, y) && XdotoolOk({"click", "--repeat", "2", "--delay", "80", "1"});
}

bool Press(int x, int y, int button) { return MoveTo(x, y) && XdotoolOk({"mousedown", std::to_string(button)}); }

bool Release(int button) { return XdotoolOk({"mouseup", std::to_string(button)}); }

bool Drag(int fromX, int fromY, int toX, int toY, int steps) {
  if (!Press(fromX, fromY)) return false;
  // Multiplying before dividing keeps the points even and the last one exact: from 100 to 200 in 4
  // steps gives 125, 150, 175, 200.
  for (int i = 1; i <= steps; ++i)
    if (!MoveTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps)) return false;
  return Release();
}

// Blanks separate keys pressed one after the other, while a combination such as ctrl+a stays one
// word.
bool Key(const std::string& keys) {
  std::vector<std::string> args{"key", "--delay", "40"};
  std::istringstream words(keys);
  for (std::string k; words >> k;) args.push_back(k);
  return XdotoolOk(args);
}

bool Type(const std::string& text) {
  if (!BindKeysFor(text)) return false;
  // xdotool types a line break as a key that programs do not take for
  // Return; each one is pressed as Return instead.
  size_t from = 0;
  // "ab\ncd" becomes ab, Return, cd. Empty pieces, as between two line breaks or after a final
  // one, are not typed.
  for (;;) {
    size_t end = text.find('\n', from);
    std::string piece = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (!piece.empty() && !XdotoolOk({"type", "--delay", "40", piece})) return false;
    if (end == std::string::npos) return true;
    if (!Key("Return")) return false;
    from = end + 1;
  }
}

TRegion::TRegion(int width, int height, std::vector<uint8_t> rgb)
    : fWidth(width), fHeight(height), fRgb(std::move(rgb)) {}

TRgb TRegion::Pixel(int x, int y) const {
  // Rows follow one another with three bytes to a pixel: at width 10, x 2, y 1 starts at byte (10
  // + 2) * 3 = 36. The point must lie inside the region, as no check is made here.
  size_t at = (static_cast<size_t>(y) * static_cast<size_t>(fWidth) + static_cast<size_t>(x)) * 3;
  return {fRgb[at], fRgb[at + 1], fRgb[at + 2]};
}

TRgb TRegion::Mean() const {
  if (fRgb.empty()) return {};
  uint64_t sum[3] = {0, 0, 0};
  for (size_t i = 0; i < fRgb.size(); ++i) sum[i % 3] += fRgb[i];
  uint64_t n = fRgb.size() / 3;
  return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

namespace {
// Each channel is compared by itself and the tolerance is inclusive.
bool Near(TRgb a, TRgb b, int tolerance) {
  return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance && std::abs(a.B - b.B) <= tolerance;
}
}  // namespace

double TRegion::ShareNear(TRgb colour, int tolerance) const {
  if (fRgb.empty()) return 0;
  size_t n = 0;
  for (int y = 0; y < fHeight; ++y)
    for (int x = 0; x < fWidth; ++x) n += Near(Pixel(x, y), colour, tolerance);
  return static_cast<double>(n) / (static_cast<double>(fWidth) * fHeight);
}

double TRegion::ShareDrawn(int tolerance) const {
  if (fRgb.empty()) return 0;
  std::map<uint32_t, size_t> counts;
  for (size_t i = 0; i + 2 < fRgb.size(); i += 3) ++counts[(fRgb[i] << 16) | (fRgb[i + 1] << 8) | fRgb[i + 2]];
  // The most frequent exact colour is taken as the background. With 90 white and 10 black pixels
  // and a small tolerance, the share drawn is 0.1.
  auto common = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
  TRgb background{static_cast<int>(common->first >> 16), static_cast<int>((common->first >> 8) & 255),
                  static_cast<int>(common->first & 255)};
  return 1.0 - ShareNear(background, tolerance);
}

double TRegion::ShareDifferent(const TRegion& other, int tolerance) const {
  // An empty region or one of another size counts as wholly different, so a failed capture does
  // not pass for an unchanged picture.
  if (fRgb.empty() || other.fWidth != fWidth || other.fHeight != fHeight) return 1.0;
  size_t n = 0;
  for (int y = 0; y < fHeight; ++y)
    for (int x = 0; x < fWidth; ++x) n += !Near(Pixel(x, y), other.Pixel(x, y), tolerance);
  return static_cast<double>(n) / (static_cast<double>(fWidth) * fHeight);
}

namespace {
// Size comes first, then position: x 10, y 20, width 300, height 200 gives 300x200+10+20.
std::string Crop(int x, int y, int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
}
}  // namespace

TRegion Capture(int x, int y, int width, int height) {
  TToolResult r = Run({"import", "-silent", "-window", "root", "-crop", Crop(x, y, width, height), "+repage", "-depth",
                       "8", "rgb:-"});
  size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
  // Raw RGB has no header, so the byte count is the only check on the size. An area cut short by
  // the screen's edge fails it and gives an empty region.
  if (!r.Ok() || r.Out.size() != expected) return {};
  return TRegion(width, height, std::vector<uint8_t>(r.Out.begin(), r.Out.end()));
}

bool SavePng(const std::string& fileName, int x, int y, int width, int height) {
  // The png: prefix fixes the format whatever the file name ends in.
  return Run({"import", "-silent", "-window", "root", "-crop", Crop(x, y, width, height), "+repage", "png:" + fileName})
      .Ok();
}

}  // namespace RealDisplay
