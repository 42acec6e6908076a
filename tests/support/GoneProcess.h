#pragma once
// The id of a process that has ended, for names that leftovers of a killed run
// carry (nothing runs under it until the system hands the number out again).
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace QxTest {

inline pid_t APidThatIsGone() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return child;
}

}  // namespace QxTest
