/*
 * Keeps operations on one component from overlapping: a scope claims the guard's atomic running_
 * by swapping null for its operation name, and a claim on a busy guard throws EComponentBusy.
 */
#include "rtl/OperationGuard.h"

#include <cstdio>
#include <cstdlib>

namespace Rtl {

namespace {

// What a retired guard reports as running.
constexpr char16_t kDestroy[] = u"Destroy";

String BusyText(StringView refused, StringView running) {
  String text = refused == running ? String() : String(refused) + LoadResString(_QXRefusedWhile);
  return text + String(running) + LoadResString(_QXAlreadyRunning);
}

}  // namespace

EComponentBusy::EComponentBusy(StringView refused, StringView running)
    : Exception(BusyText(refused, running)), running_(running) {}

TOperationGuard::~TOperationGuard() { Retire(); }

void TOperationGuard::RefuseDuring(const char16_t* refused, const char16_t* operation) const {
  const char16_t* running = RunningOperation();
  // Names are compared by address, so callers must pass the same array, not just equal text.
  if (running == operation || running == kDestroy) throw EComponentBusy(refused, running);
}

void TOperationGuard::Retire() noexcept {
  const char16_t* running = running_.exchange(kDestroy, std::memory_order_acq_rel);
  // Null means idle. kDestroy means Retire already ran, so an early call and the destructor's call
  // can both happen.
  if (running == nullptr || running == kDestroy) return;
  std::fprintf(stderr, "A component was destroyed while %s was running on it\n", ToUtf8(running).c_str());
  std::abort();
}

TOperationScope::TOperationScope(TOperationGuard& guard, const char16_t* operation) : guard_(guard) {
  // A failed exchange writes the current holder into idle, which then names the running operation
  // in the exception.
  const char16_t* idle = nullptr;
  if (!guard_.running_.compare_exchange_strong(idle, operation, std::memory_order_acq_rel))
    throw EComponentBusy(operation, idle);
}

}  // namespace Rtl
