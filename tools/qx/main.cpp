// qx: the command-line face of the component libraries.
#include <algorithm>

#include "CommandLine.h"
#include "Console.h"
#include "rtl/Exception.h"
#include "rtl/StandardStreams.h"
#include "rtl/ThreadsEnd.h"

#include "CommandList.h"
#include "TextCommands.h"

namespace {

// Both handlers report and fall through to status 2, so no exception of these two families leaves
// main.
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
  Rtl::HoldClosedStandardStreams();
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
