#pragma once
// A process should end only after its other threads have. Toolkits start
// detached helper threads and "wait" for them only until their work is done,
// not until the threads are gone; a process that exits in that moment runs
// its exit-time work (static destructors, a leak checker's scan) beside
// threads that are still tearing themselves down.
#include <chrono>

namespace Rtl {

// Waits until this thread is the process's only one, at most bound. True when
// it is.
bool AwaitOtherThreadsEnd(std::chrono::milliseconds bound = std::chrono::seconds(5));

// The threads of this process now, this one included; 0 when unknown.
int ThreadsOfThisProcess();

}  // namespace Rtl
