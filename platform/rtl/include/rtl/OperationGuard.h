#pragma once
// One operation at a time on a component. A long operation yields to its host
// (MyYieldProcess, modal message boxes, events), and a handler may call back
// into the same object, as may another thread: such a call is refused with
// EComponentBusy, naming the operation under way, instead of running over the
// first one's state. Calls on other objects are not affected.
#include <atomic>

#include "rtl/Exception.h"
#include "rtl/ResourceStrings.h"

namespace Rtl {

inline constexpr TResourceString _QXAlreadyRunning{"_QXAlreadyRunning", u" is already running on this component"};
inline constexpr TResourceString _QXRefusedWhile{"_QXRefusedWhile", u" refused: "};

// A call refused because the component is running an operation.
class EComponentBusy : public Exception {
public:
  // "<running> is already running on this component", with "<refused>
  // refused: " before it when another call was refused.
  EComponentBusy(StringView refused, StringView running);
  const String& Running() const noexcept { return running_; }

private:
  String running_;
};

// A component's record of the operation it is running; one per component,
// shared by all of its operations that must not overlap.
class TOperationGuard {
public:
  TOperationGuard() = default;
  // Retires the guard (see Retire).
  ~TOperationGuard();
  TOperationGuard(const TOperationGuard&) = delete;
  TOperationGuard& operator=(const TOperationGuard&) = delete;

  bool Running() const noexcept { return running_.load(std::memory_order_acquire) != nullptr; }
  // The name of the operation under way, or nullptr.
  const char16_t* RunningOperation() const noexcept { return running_.load(std::memory_order_acquire); }
  // Raises EComponentBusy for the call named refused while the operation
  // named operation runs (the same pointer the operation's scope was given).
  void RefuseDuring(const char16_t* refused, const char16_t* operation) const;
  // For the start of a destructor: from here on every call is refused. A
  // component destroyed from inside its own operation (from a handler run by
  // its yield, or from another thread) cannot be made safe for the frames
  // still running on it, so the process ends at once with a message instead
  // of going on with freed memory.
  void Retire() noexcept;

private:
  friend class TOperationScope;
  std::atomic<const char16_t*> running_{nullptr};
};

// Holds the guard for one operation; raises EComponentBusy when the guard is
// already held, on this thread or another.
class TOperationScope {
public:
  TOperationScope(TOperationGuard& guard, const char16_t* operation);
  ~TOperationScope() { guard_.running_.store(nullptr, std::memory_order_release); }
  TOperationScope(const TOperationScope&) = delete;
  TOperationScope& operator=(const TOperationScope&) = delete;

private:
  TOperationGuard& guard_;
};

}  // namespace Rtl
