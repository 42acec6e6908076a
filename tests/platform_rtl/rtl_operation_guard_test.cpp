// One operation at a time per component: the second call is refused with a
// message naming the first, on this thread or another; other guards are free.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "rtl/OperationGuard.h"

namespace {

using Rtl::EComponentBusy;
using Rtl::TOperationGuard;
using Rtl::TOperationScope;

const char16_t kWalk[] = u"Walk";

// Tries to start an operation and returns the refusal text. When the guard is free, the scope ends
// with the try block, so the probe leaves the guard as it found it.
std::string BusyMessage(TOperationGuard& guard, const char16_t* operation) {
  try {
    const TOperationScope scope(guard, operation);
  } catch (const EComponentBusy& e) {
    return Rtl::ToUtf8(e.Message());
  }
  return "not refused";
}

TEST(OperationGuard, RefusesASecondOperationNamingTheFirstAndFreesWhenItEnds) {
  TOperationGuard guard, other;
  {
    const TOperationScope walk(guard, kWalk);
    EXPECT_TRUE(guard.Running());
    // The message is shorter when the refused operation is the running one; a different one is
    // named first, as with Clear below.
    EXPECT_EQ(BusyMessage(guard, kWalk), "Walk is already running on this component");
    EXPECT_EQ(BusyMessage(guard, u"Clear"), "Clear refused: Walk is already running on this component");
    EXPECT_EQ(BusyMessage(other, kWalk), "not refused");
    EXPECT_EQ(guard.RunningOperation(), kWalk);  // a refusal leaves the holder alone
  }
  EXPECT_FALSE(guard.Running());
  EXPECT_EQ(BusyMessage(guard, kWalk), "not refused");
}

TEST(OperationGuard, IsFreedWhenTheOperationRaises) {
  TOperationGuard guard;
  // Stack unwinding destroys the scope, and that alone must free the guard; no handler inside the
  // operation does it.
  EXPECT_THROW(
      {
        const TOperationScope scope(guard, kWalk);
        throw Rtl::Exception(u"failed");
      },
      Rtl::Exception);
  EXPECT_FALSE(guard.Running());
}

// RefuseDuring checks without claiming the guard. It passes when idle and while Pass runs, since
// only Walk was named, and throws once Walk itself is running.
TEST(OperationGuard, RefuseDuringNamesOnlyTheOperationGiven) {
  TOperationGuard guard;
  guard.RefuseDuring(u"Free", kWalk);  // idle
  const TOperationScope scope(guard, u"Pass");
  guard.RefuseDuring(u"Free", kWalk);
  TOperationGuard walking;
  const TOperationScope walk(walking, kWalk);
  EXPECT_THROW(walking.RefuseDuring(u"Free", kWalk), EComponentBusy);
}

TEST(OperationGuard, RefusesEveryCallOnceRetired) {
  TOperationGuard guard;
  // Retiring acts like an operation called Destroy that never ends. It even makes RefuseDuring
  // throw, though the operation named there is Walk.
  guard.Retire();
  EXPECT_EQ(BusyMessage(guard, kWalk), "Walk refused: Destroy is already running on this component");
  EXPECT_THROW(guard.RefuseDuring(u"Free", kWalk), EComponentBusy);
}

TEST(OperationGuard, RefusesACallFromAnotherThreadWhileOneRuns) {
  TOperationGuard guard;
  // The first promise tells this thread that the worker holds the guard, the second keeps the
  // worker inside its scope. Without both, the refusal would depend on timing.
  std::promise<void> holding, release;
  std::thread worker([&] {
    const TOperationScope scope(guard, kWalk);
    holding.set_value();
    release.get_future().wait();
  });
  ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(BusyMessage(guard, u"Pass"), "Pass refused: Walk is already running on this component");
  release.set_value();
  // The scope ends only when the worker's function returns, so the join must come before the guard
  // is expected to be free.
  worker.join();
  EXPECT_EQ(BusyMessage(guard, u"Pass"), "not refused");
}

// The statement runs in a child process, and its error output is matched against the text. The
// process has to end inside delete, because the scope still refers to the guard and would touch
// freed memory on its way out.
TEST(OperationGuardDeathTest, DestroyingTheComponentInsideItsOperationEndsTheProcessWithAMessage) {
  EXPECT_DEATH(
      {
        auto* guard = new TOperationGuard;
        const TOperationScope scope(*guard, kWalk);
        delete guard;
      },
      "A component was destroyed while Walk was running on it");
}

}  // namespace
