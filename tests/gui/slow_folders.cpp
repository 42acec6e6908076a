// Preloaded into the corpus browser by tests that must act while a listing
// runs: each folder opened under $QX_SLOW_FOLDERS takes $QX_SLOW_FOLDERS_MS
// (6) milliseconds more, so that a listing of a modest tree lasts seconds on
// any machine instead of racing the test's clicks.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Tells whether path lies under the slowed tree by comparing the start of its absolute form with
// QX_SLOW_FOLDERS. With the variable unset or empty nothing is slowed.
bool Slowed(int dirfd, const char* path) {
  const char* prefix = std::getenv("QX_SLOW_FOLDERS");
  if (!prefix || !*prefix || !path) return false;
  std::string full = path;
  // A relative name is completed from the /proc link of its starting directory: with dirfd open on
  // /t/tree/3, "150" becomes /t/tree/3/150, which matches the prefix /t/tree.
  if (path[0] != '/') {
    char at[4096];
    const std::string link = dirfd == AT_FDCWD ? "/proc/self/cwd" : "/proc/self/fd/" + std::to_string(dirfd);
    const ssize_t n = ::readlink(link.c_str(), at, sizeof at - 1);
    if (n <= 0) return false;
    // readlink writes no terminating NUL, so the length it returned bounds the string.
    full = std::string(at, static_cast<size_t>(n)) + "/" + path;
  }
  return full.compare(0, std::strlen(prefix), prefix) == 0;
}

void Wait(int dirfd, const char* path, int flags) {
  // Only opens that ask for a directory can be delayed; a plain file open skips the path lookup.
  if (!(flags & O_DIRECTORY) || !Slowed(dirfd, path)) return;
  const char* ms = std::getenv("QX_SLOW_FOLDERS_MS");
  std::this_thread::sleep_for(std::chrono::milliseconds(ms ? std::atoi(ms) : 6));
}

template <class F>
F Next(const char* name) {
  // RTLD_NEXT searches the libraries loaded after this one; an ordinary lookup could find the
  // wrapper itself and recurse without end.
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list args) {
  // The mode argument exists only when a file may be created, so it is read only then. O_TMPFILE
  // shares bits with O_DIRECTORY, hence the comparison with the whole mask.
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Wait(AT_FDCWD, path, flags);
  // Looked up once, at the first call, and kept. The mode is passed on even when it is 0 and not
  // needed.
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Wait(AT_FDCWD, path, flags);
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  return next(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  // Here a relative path counts from dirfd, not from the working directory.
  Wait(dirfd, path, flags);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  return next(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Wait(dirfd, path, flags);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
  return next(dirfd, path, flags, mode);
}

}  // extern "C"
