#include "rtl/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace Rtl {

void HoldClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (held < 0) continue;
    // The lowest free number is fd itself when the streams before it are
    // open; dup2 clears close-on-exec, so a child inherits it as a stream.
    ::dup2(held, fd);
    if (held != fd) ::close(held);
    else ::fcntl(fd, F_SETFD, 0);
  }
}

}  // namespace Rtl
