#pragma once
// The application object: ProcessMessages calls the hook the host installed.
// A thread may put its own hook in front of it for a scope, so that
// operations on several threads each yield to their own host code.
#include <functional>

namespace Rtl {

class TApplication {
public:
  using TProcessMessagesHook = std::function<void()>;
  // Runs the calling thread's own hook if it has one, else the host's
  // pending messages once; returns at once without a hook.
  void ProcessMessages();
  void SetProcessMessagesHook(TProcessMessagesHook hook) { FHook = std::move(hook); }
  const TProcessMessagesHook& ProcessMessagesHook() const { return FHook; }
  bool Terminated() const { return FTerminated; }
  void Terminate() { FTerminated = true; }
private:
  TProcessMessagesHook FHook;
  bool FTerminated = false;
};

TApplication* Application();

// The calling thread's own yield hook for one scope, taking precedence over
// the application's (an empty one leaves the application's in force); the
// thread's previous one comes back on exit.
class TScopedThreadProcessMessagesHook {
public:
  explicit TScopedThreadProcessMessagesHook(TApplication::TProcessMessagesHook hook);
  ~TScopedThreadProcessMessagesHook();
  TScopedThreadProcessMessagesHook(const TScopedThreadProcessMessagesHook&) = delete;
  TScopedThreadProcessMessagesHook& operator=(const TScopedThreadProcessMessagesHook&) = delete;
private:
  TApplication::TProcessMessagesHook hook_;
  const TApplication::TProcessMessagesHook* previous_;
};

}  // namespace Rtl
