// Preloaded into a tool under test: every thread lingers after its work is
// done, as threads do on a loaded machine before the kernel lets them go, and
// at the end the process tells on stderr how many threads it still had.
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Routine = void* (*)(void*);
using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, Routine, void*);

struct TStart {
  Routine routine;
  void* arg;
};

void* RunThenLinger(void* start) {
  const TStart s = *static_cast<TStart*>(start);
  delete static_cast<TStart*>(start);
  void* result = s.routine(s.arg);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return result;
}

__attribute__((destructor)) void TellThreadsAtExit() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return;
  int count = 0;
  while (const dirent* entry = ::readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  ::closedir(tasks);
  if (count > 1) std::fprintf(stderr, "threads still running at exit: %d\n", count - 1);
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, Routine routine, void* arg) {
  static const auto real = reinterpret_cast<CreateFunction>(::dlsym(RTLD_NEXT, "pthread_create"));
  auto* start = new TStart{routine, arg};
  const int rc = real(thread, attr, RunThenLinger, start);
  if (rc != 0) delete start;
  return rc;
}
