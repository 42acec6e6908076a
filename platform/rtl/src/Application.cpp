#include "rtl/Application.h"

namespace Rtl {

namespace {
thread_local const TApplication::TProcessMessagesHook* threadHook = nullptr;
}  // namespace

void TApplication::ProcessMessages() {
  if (threadHook) {
    (*threadHook)();
    return;
  }
  if (FHook) FHook();
}

TApplication* Application() {
  static TApplication app;
  return &app;
}

TScopedThreadProcessMessagesHook::TScopedThreadProcessMessagesHook(TApplication::TProcessMessagesHook hook)
    : hook_(std::move(hook)), previous_(threadHook) {
  threadHook = hook_ ? &hook_ : nullptr;
}

TScopedThreadProcessMessagesHook::~TScopedThreadProcessMessagesHook() { threadHook = previous_; }

}  // namespace Rtl
