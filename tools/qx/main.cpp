// qx: the command-line face of the component libraries.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "CommandLine.h"
#include "Console.h"
#include "rtl/Exception.h"
#include "rtl/ThreadsEnd.h"

#include "CommandList.h"
#include "TextCommands.h"

namespace {

// A standard stream closed by the caller (qx >&-) would be the number the
// next open file takes: output meant for the terminal would go into a chunk,
// an image or a descriptor of the toolkit. Each closed one is held by
// /dev/null opened the other way round, so that using it still fails as it
// did (reading standard input, writing standard output or errors).
void HoldClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

int Run(const Qx::CommandAction& action) {
  try {
    return action();
  } catch (const Rtl::Exception& e) {
    Qx::ReportError(Rtl::ToUtf8(e.Message()));
  } catch (const std::exception& e) {
    Qx::ReportError(e.what());
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  Qx::CaptureStandardOutputErrors();
  Qx::CommandLine commandLine("qx: walk, chunk, restore, compare and show corpus texts");
  Qx::NoteRequestedSubcommand(argc, argv);
  for (Qx::CommandSetup setup : Qx::AllCommands()) commandLine.Add(setup);
  if (const std::optional<int> ended = commandLine.Parse(argc, argv))
    return std::max(*ended, Qx::CheckStandardOutput());
  Qx::InstallInterruptHook();
  Qx::InstallTerminalMessageBox();
  int status = Run(commandLine.ChosenAction());
  if (Qx::Interrupted() && status != 130) {
    Qx::ReportError("stopped");
    status = 130;
  }
  const int output = Qx::CheckStandardOutput();
  // Qt's helper threads are told to stop with the application, not waited
  // for to the end: exit only once they are gone.
  Rtl::AwaitOtherThreadsEnd();
  return status == 130 || output == 0 ? status : output;
}
