#pragma once
// Long work of the window (listing a folder, showing and highlighting a
// text): one piece at a time, with its progress in the status line, a Stop
// button and Escape to end it. The work yields to the host as it goes, so a
// person may ask for more from inside it: what is asked then waits until the
// running piece has returned (a new listing stops the running one first).
#include <chrono>
#include <functional>
#include <optional>

#include "rtl/String.h"

namespace QxDemo {

class THostButton;
class THostLabel;

// Raised from a progress report once Stop was asked for.
struct TWorkStopped {};

class TLongWork {
public:
  enum class TKind { Listing, Showing };
  TLongWork(THostLabel& status, THostButton& stopButton);

  // Runs job now; an error it raises is shown in a message box and the
  // status line. While another piece runs, stops it when that is a
  // showing or job is a listing, and runs job once it has returned. Only the
  // last piece asked for waits. onStop ends the job's own loop (the
  // iterator's Stop); a job without one ends at its next Report.
  void Run(TKind kind, std::function<void()> job, std::function<void()> onStop = {});
  bool Busy() const { return FRunning.has_value(); }
  bool Running(TKind kind) const { return FRunning == kind; }
  // Asks the running piece to stop, and drops any that waits.
  void Stop();
  bool StopAsked() const { return FStopAsked; }

  // Shows what is being done, a few times a second at most. yield: let the
  // host handle its events (work that does not yield by itself). Raises
  // TWorkStopped once Stop was asked for, unless the work ends by its own
  // onStop (a walk must not be left by an exception from its events).
  void Report(const Rtl::String& text, bool yield = false);
  // The status line once the work is done (or a problem to show); progress
  // shows over it only while work runs.
  void SetStatus(const Rtl::String& text);
  const Rtl::String& Status() const { return FIdleText; }

private:
  struct TPiece {
    TKind Kind;
    std::function<void()> Job;
    std::function<void()> OnStop;
  };
  void ShowBusy(bool busy);

  THostLabel& FStatus;
  THostButton& FStopButton;
  std::optional<TKind> FRunning;
  std::function<void()> FOnStop;
  std::optional<TPiece> FWaiting;
  bool FStopAsked = false;
  std::chrono::steady_clock::time_point FLastShown;
  Rtl::String FIdleText;
};

}  // namespace QxDemo
