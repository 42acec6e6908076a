#include "Unprivileged.h"

#include <errno.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace QxTest {
namespace {

// In the child only: anything short of a full drop would make the case pass
// for the wrong reason, so failure ends the child.
void DropPrivilegesOrDie() {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
      ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0)
    ::_exit(126);
}

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    DropPrivilegesOrDie();
    int result = 125;
    try {
      result = body();
    } catch (...) {
    }
    // _exit: the parent's atexit handlers and buffered streams are not ours to run.
    ::_exit(result);
  }
  return WaitFor(child);
}

int RunUnprivileged(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    DropPrivilegesOrDie();
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  return WaitFor(child);
}

void GiveToUnprivileged(const std::string& path) {
  if (::geteuid() != 0) return;
  namespace fs = std::filesystem;
  auto give = [](const fs::path& p) {
    if (::lchown(p.c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
      throw std::runtime_error("cannot hand " + p.string() + " to the unprivileged user");
  };
  give(path);
  if (!fs::is_directory(fs::symlink_status(path))) return;
  for (const auto& entry : fs::recursive_directory_iterator(path)) give(entry.path());
}

}  // namespace QxTest
