#include "rtl/ThreadsEnd.h"

#include <dirent.h>

#include <thread>

namespace Rtl {

int ThreadsOfThisProcess() {
  // A thread's entry goes only when the kernel has released it, after its
  // last instruction.
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return 0;
  int count = 0;
  while (const dirent* entry = ::readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  ::closedir(tasks);
  return count;
}

bool AwaitOtherThreadsEnd(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const int threads = ThreadsOfThisProcess();
    if (threads <= 1) return threads == 1;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace Rtl
