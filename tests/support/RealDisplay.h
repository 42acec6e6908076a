#pragma once
// Tests in a real X display: a private Xvfb on a free display number, real
// pointer and keyboard events through xdotool, and screenshots of a region
// compared by colour statistics. Nothing here depends on a user's desktop.
//
// Every wait has a bound. While a tool runs or a condition is awaited, the
// installed pump runs, so windows of the test process itself keep handling
// their events (see SetEventPump).
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace RealDisplay {

using Millis = std::chrono::milliseconds;

// A bound generous enough for a slow, loaded machine.
inline constexpr Millis kPatience{20000};

// Xvfb on a display number it picks itself (-displayfd), with a private
// authority file; DISPLAY and XAUTHORITY are set for this process and the
// programs it starts. The destructor stops the server; a server whose test
// process dies is stopped by the kernel (parent-death signal).
class TXServer {
public:
  explicit TXServer(int width = 1280, int height = 800);
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  const std::string& Display() const { return fDisplay; }
  pid_t Pid() const { return fPid; }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }

  // Stops the server and removes its folder from a signal handler (only
  // async-signal-safe calls): a test stopped by TERM or Ctrl-C leaves
  // nothing behind. The folder's own files only; anything a program put in
  // the runtime folder keeps that folder.
  void StopFromSignal() const noexcept;

private:
  std::string fDir;
  std::string fAuth, fLog, fRuntime;
  std::string fDisplay;
  pid_t fPid = -1;
  int fWidth, fHeight;
};

// Runs between polls while the harness waits (for instance one pass of the
// Qt event loop when the window under test lives in this process).
void SetEventPump(std::function<void()> pump);

// Calls condition until it holds or bound runs out, pumping between polls.
bool WaitFor(const std::function<bool()>& condition, Millis bound = kPatience);

struct TToolResult {
  int Status = -1;  // exit status; -1 when it did not end within its bound
  std::string Out;  // its standard output
  bool Ok() const { return Status == 0; }
};

// Runs a program to its end (bounded), capturing its standard output.
TToolResult Run(const std::vector<std::string>& argv, Millis bound = kPatience);

// A program started in the display, stopped (and reaped) by the destructor.
class TProgram {
public:
  // Extra environment entries are "NAME=value".
  explicit TProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  pid_t Pid() const { return fPid; }
  bool Running();
  // Waits for the program to end by itself; its exit status, or -1.
  int WaitForExit(Millis bound = kPatience);
  // Stops it (TERM, then KILL after a bound).
  void Stop();

private:
  pid_t fPid = -1;
  int fStatus = -1;
};

struct TGeometry {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// The first visible window whose name matches the regular expression, of
// the given process when pid > 0; waits for it with a bound. 0 when none.
unsigned long WaitForWindow(const std::string& nameRegex, pid_t pid = 0, Millis bound = kPatience);
// Every visible window of that name (and process, when pid > 0) now.
std::vector<unsigned long> Windows(const std::string& nameRegex, pid_t pid = 0);
// No visible window of that name and process shows within bound.
bool NoWindowWithin(const std::string& nameRegex, pid_t pid, Millis bound);
std::optional<TGeometry> WindowGeometry(unsigned long window);
// Asks for a new size, as a window manager would on a user's drag.
bool ResizeWindow(unsigned long window, int width, int height);
// Gives the window the keyboard focus. No window manager runs, so a new
// window (a dialog, a message box) gets the keys only once a test does this,
// as a window manager would.
bool FocusWindow(unsigned long window);

// Real input through the XTEST extension.
bool MoveTo(int x, int y);
bool Click(int x, int y, int button = 1);
bool DoubleClick(int x, int y);
bool Press(int x, int y, int button = 1);
bool Release(int button = 1);
// Presses at from, moves in steps to to, releases there.
bool Drag(int fromX, int fromY, int toX, int toY, int steps = 8);
// Key names as X knows them: "Return", "Tab", "shift+Tab", "ctrl+q".
bool Key(const std::string& keys);
// Types text; each line break is a press of Return.
bool Type(const std::string& text);

struct TRgb {
  int R = 0, G = 0, B = 0;
};

// A screenshot of part of the screen, 8 bits a channel.
class TRegion {
public:
  TRegion() = default;
  TRegion(int width, int height, std::vector<uint8_t> rgb);
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  bool Empty() const { return fRgb.empty(); }
  TRgb Pixel(int x, int y) const;
  TRgb Mean() const;
  // The share of pixels within tolerance (per channel) of the colour.
  double ShareNear(TRgb colour, int tolerance = 24) const;
  // The share of pixels that differ from the region's most common colour:
  // 0 for a blank area, higher the more is drawn in it.
  double ShareDrawn(int tolerance = 24) const;
  // How many pixels differ (beyond tolerance) from the same place in other.
  double ShareDifferent(const TRegion& other, int tolerance = 24) const;

private:
  int fWidth = 0, fHeight = 0;
  std::vector<uint8_t> fRgb;
};

TRegion Capture(int x, int y, int width, int height);
// Writes the region of the screen as a PNG (to look at when a test fails).
bool SavePng(const std::string& fileName, int x, int y, int width, int height);

}  // namespace RealDisplay
