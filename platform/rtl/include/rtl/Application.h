#pragma once
// The application object: ProcessMessages calls the hook the host installed.
#include <functional>

namespace Rtl {

class TApplication {
public:
  using TProcessMessagesHook = std::function<void()>;
  // Runs the host's pending messages once; returns at once without a hook.
  void ProcessMessages() {
    if (FHook) FHook();
  }
  void SetProcessMessagesHook(TProcessMessagesHook hook) { FHook = std::move(hook); }
  const TProcessMessagesHook& ProcessMessagesHook() const { return FHook; }
  bool Terminated() const { return FTerminated; }
  void Terminate() { FTerminated = true; }
private:
  TProcessMessagesHook FHook;
  bool FTerminated = false;
};

TApplication* Application();

}  // namespace Rtl
