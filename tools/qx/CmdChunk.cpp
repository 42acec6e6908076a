// qx chunk FILE ... and qx restore "DIR/chunk 1 of N.tmp" ...: the chunker.
#include <cstdio>
#include <memory>

#include "CommandLine.h"
#include "Console.h"
#include "PrintableName.h"
#include "file_chunker.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Paths.h"

namespace Qx {

// Declares the options now and returns the action that uses them later. The action returns 0 on
// success, 2 on bad input or failure, and 130 (128 + SIGINT) when interrupted.
CommandAction SetupChunk(CommandLine& commandLine) {
  struct Options {
    std::string file, out;
    int64_t size = 1400000;
    int64_t recovery = 0;
    bool zip = false;
  };
  // Shared with the returned lambda, because the option values must outlive this function.
  auto o = std::make_shared<Options>();
  Subcommand sub = commandLine.AddSubcommand("chunk", "Split a file into a numbered chunk set with checksums");
  sub.AddOption("FILE", o->file, "File to split").Required();
  // The upper bound is the largest int32_t, so the narrowing cast for SetChunkSize loses nothing.
  sub.AddOption("--size", o->size, "Largest chunk in bytes (default 1400000)").InRange(1, 2147483647);
  sub.AddFlag("--zip", o->zip, "Zip the file first and split the archive");
  sub.AddOption("--recovery", o->recovery, "Recovery chunks to write: as many lost or damaged chunks can be rebuilt")
      .InRange(0, 254);
  sub.AddOption("--out", o->out, "Folder for the chunks (default: the current folder)");
  return [o]() {
    std::optional<Rtl::String> source = ExistingFile(o->file), out = ExistingFolder(o->out);
    // Either empty optional ends the command before a chunker is set up.
    if (!source || !out) return 2;
    file_chunker::TFileChunker chunker(nullptr);
    chunker.SetSourcename(*source);
    chunker.SetChunkSize(static_cast<int32_t>(o->size));
    chunker.SetZipToo(o->zip);
    chunker.SetRecoveryChunks(static_cast<int32_t>(o->recovery));
    // The output folder also serves as the working folder.
    chunker.SetDirCreating(*out);
    chunker.SetDirWorking(*out);
    chunker.SetWaitForNewDisk(true);
    SetStopAction([&chunker] { chunker.Stop(); });
    // Declared outside the try block so that the error messages can still tell how far the set
    // got.
    int32_t made = 0;
    Progress progress("chunking");
    chunker.OnZipProgress = [&](int32_t percent) { progress.Text("zipping " + std::to_string(percent) + "%"); };
    // Keeps the number of the latest chunk, which the messages then use as the count.
    chunker.OnChunkMade = [&](const Rtl::String&, int32_t number, int32_t outOf) {
      made = number;
      // Widened to 64 bits before multiplying, as number * 100 overflows int32_t from 21474837 on.
      // Chunk 3 of 8 gives 300 / 8 = 37; a total of zero shows 100 instead of dividing by zero.
      progress.Percent(outOf > 0 ? static_cast<int>(int64_t{number} * 100 / outOf) : 100);
    };
    try {
      chunker.MakeChunkFiles();
    } catch (const Rtl::Exception& e) {
      progress.Done();
      // A Ctrl-C ends the set after the chunk in hand, or the zip step.
      if (Interrupted()) {
        ReportError("stopped after " + std::to_string(made) + " chunks");
        return 130;
      }
      // The write problem, when there is one, goes between the exception's message and the chunk
      // count, as "message: problem (3 chunks written)".
      const std::string why = chunker.WriteProblem().empty() ? "" : ": " + Utf8(chunker.WriteProblem());
      ReportError(Utf8(e.Message()) + why + " (" + std::to_string(made) + " chunks written)");
      return 2;
    }
    progress.Done();
    // A run that ends without an exception still fails if no chunk was reported.
    if (made == 0) {
      ReportError("no chunk was written");
      return 2;
    }
    if (o->recovery > 0)
      std::printf("%d chunks and %d recovery chunk%s written to %s\n", made, static_cast<int>(o->recovery),
                  o->recovery == 1 ? "" : "s", Utf8(*out).c_str());
    else std::printf("%d chunks written to %s\n", made, Utf8(*out).c_str());
    return 0;
  };
}

// Follows the same pattern as SetupChunk, with the same exit statuses. A restore can fail in two
// ways, by an exception or by RestoreAllChunks returning false, and both check for an
// interruption.
CommandAction SetupRestore(CommandLine& commandLine) {
  struct Options {
    std::string first, out;
    bool deleteAfter = false;
    bool repair = false;
  };
  auto o = std::make_shared<Options>();
  Subcommand sub = commandLine.AddSubcommand("restore", "Join a chunk set back into the file it was made from");
  sub.AddOption("FIRST", o->first,
                "Chunk 1 of the set (\"DIR/chunk 1 of N.tmp\"), or another of its chunks or its manifest")
      .Required();
  sub.AddOption("--out", o->out, "Folder for the restored file (default: the current folder)");
  sub.AddFlag("--delete", o->deleteAfter, "Delete the chunks once the file is restored");
  sub.AddFlag("--repair", o->repair,
              "Put chunks rebuilt from the recovery chunks back into the set, over damaged ones");
  return [o]() {
    std::optional<Rtl::String> first = ExistingFile(o->first), out = ExistingFolder(o->out);
    if (!first || !out) return 2;
    file_chunker::TFileChunker chunker(nullptr);
    // The one file named on the command line serves both as the source and as the set's entry
    // point.
    chunker.SetSourcename(*first);
    chunker.SetFirstFileInSet(*first);
    chunker.SetDirRestoring(*out);
    chunker.SetDirWorking(*out);
    chunker.SetDeleteAfterRestore(o->deleteAfter);
    chunker.SetRepairChunks(o->repair);
    chunker.SetWaitForNewDisk(true);
    SetStopAction([&chunker] { chunker.Stop(); });
    Progress progress("restoring");
    chunker.OnRestoreOne = [&](const Rtl::String&, int32_t number, int32_t outOf) {
      progress.Percent(outOf > 0 ? static_cast<int>(int64_t{number} * 100 / outOf) : 100);
    };
    // Ends the progress display before printing, so that each rebuilt chunk gets its own line; the
    // next restored chunk updates the progress again.
    chunker.OnChunkRebuilt = [&](const Rtl::String& name, int32_t, int32_t) {
      progress.Done();
      std::printf("rebuilt %s\n", PrintableName(Utf8(name)).c_str());
    };
    bool ok = false;
    // The names in a restore's messages come from a header anyone may have
    // written: they are shown escaped, on one line.
    try {
      ok = chunker.RestoreAllChunks();
    } catch (const Rtl::Exception& e) {
      progress.Done();
      if (Interrupted()) {
        ReportError("stopped");
        return 130;
      }
      ReportError(PrintableName(Utf8(e.Message())));
      return 2;
    }
    progress.Done();
    if (!ok) {
      // After a Ctrl-C the problem reads "stopped after chunk k of n".
      ReportError(PrintableName(Utf8(chunker.RestoreProblem())));
      return Interrupted() ? 130 : 2;
    }
    // Only a warning: the file has been restored, so the exit status stays 0.
    if (!chunker.SetMembershipChecked())
      ReportError("warning: the set has no manifest; whether every chunk belongs to it could not be checked");
    std::printf("%s\n", PrintableName(Utf8(chunker.RestoredName())).c_str());
    return 0;
  };
}

}  // namespace Qx
