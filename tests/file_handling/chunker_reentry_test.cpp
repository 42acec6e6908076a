// A host that calls the chunker back from inside its own writing or
// restoring (its yield, its event, its message box): on the same object the
// call is refused with a busy error and the running operation goes on to a
// sound set or file; another chunker works meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "YieldHookScope.h"
#include "chunker_test_support.h"
#include "file_chunker.h"
#include "rtl/Files.h"
#include "rtl/MessageBox.h"
#include "rtl/OperationGuard.h"

using ChunkerTest::PatternBytes;
using file_chunker::TFileChunker;
using QxTest::ReadAll;
using QxTest::TempDir;
using Rtl::String;

namespace {

// The three points where a running chunker hands control to its host. ReenterDuring hooks all of
// them and lets the row's one choose where the nested call is made.
enum class TDoor { Yield, Event, MessageBox };

// One case: a call to make through a door and the busy message it must bring. The name ends up in
// the test's name, so it must be unique within its table and made of letters, digits or
// underscores.
struct TChunkerReentry {
  const char* name;
  TDoor door;
  // Takes the chunker as an argument, so one row can be aimed at the running object or at a second
  // one.
  std::function<void(TFileChunker&)> call;
  // The busy error's message.
  std::string refusal;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the struct's raw bytes.
void PrintTo(const TChunkerReentry& row, std::ostream* os) { *os << row.name; }

// A folder with a file to split, a set made from it and a place to restore to.
struct TSetFolder {
  // Declared first because the initialisers below use it: members are built in the order of
  // declaration.
  TempDir dir;
  // 250,000 bytes at 100,000 per chunk make three chunks. The tests and the name in
  // PrepareRestoring count on that three, so size and chunk size change only together with them.
  String source = dir.Write("src/big.txt", PatternBytes(250000));
  String setDir = dir.Path() + u"set/";
  String outDir = dir.Path() + u"out/";
  TSetFolder() {
    Rtl::ForceDirectories(setDir);
    Rtl::ForceDirectories(outDir);
  }
  void PrepareWriting(TFileChunker& c) const {
    c.SetSourcename(source);
    c.SetChunkSize(100000);
    c.SetDirCreating(setDir);
  }
  void PrepareRestoring(TFileChunker& c) const {
    c.SetSourcename(setDir + u"chunk 1 of 3.tmp");
    c.SetDirRestoring(outDir);
  }
  int32_t Write() const {
    TFileChunker writer(nullptr);
    // Answers OK to the question whether an earlier set may be replaced. The handler is scoped, so
    // it is gone again before ReenterDuring installs its own.
    const Rtl::TScopedMessageBoxHandler replace([](const Rtl::TMessageBoxRequest&) { return Rtl::TModalResult::mrOk; });
    PrepareWriting(writer);
    return writer.MakeChunkFiles();
  }
  // The set restores to the source, by a chunker of its own.
  void ExpectSetRestores() const {
    // The restored file may be there already, as when the nested call was a restore into this
    // folder. OK lets it be overwritten.
    const Rtl::TScopedMessageBoxHandler replace([](const Rtl::TMessageBoxRequest&) { return Rtl::TModalResult::mrOk; });
    TFileChunker restorer(nullptr);
    PrepareRestoring(restorer);
    // A failing ASSERT leaves only this method; the calling test goes on.
    ASSERT_TRUE(restorer.RestoreAllChunks()) << Rtl::ToUtf8(restorer.RestoreProblem());
    EXPECT_EQ(ReadAll(outDir + u"big.txt"), ReadAll(source));
  }
};

// Runs the call once from the row's door while `run` runs; the refusal's
// message, or "no refusal".
std::string ReenterDuring(TFileChunker& running, const TChunkerReentry& row, TFileChunker& target,
                          const std::function<void()>& run) {
  // A door opens many times in a run, and the yield hook and box handler are not tied to one
  // chunker, so a nested operation on another one passes through them too.
  bool called = false;
  std::string refusal = "no refusal";
  auto once = [&] {
    if (called) return;
    // Set before the call, not after it: a nested operation that reaches the same door would
    // otherwise start the row's call again, without end.
    called = true;
    try {
      row.call(target);
    } catch (const Rtl::EComponentBusy& e) {
      // Only the busy error is turned into text. Another exception leaves through the callback
      // into the running operation, so it cannot pass for a refusal.
      refusal = Rtl::ToUtf8(e.Message());
    }
  };
  const QxTest::YieldHookScope hook([&] {
    if (row.door == TDoor::Yield) once();
  });
  // The handlers stay set on `running` after the return but refer to locals of this function, so
  // the callers start nothing more on that object.
  running.OnChunkMade = [&](const String&, int32_t, int32_t) {
    if (row.door == TDoor::Event) once();
  };
  // The same handler serves both events, so this helper works for writing and for restoring alike.
  running.OnRestoreOne = running.OnChunkMade;
  const Rtl::TScopedMessageBoxHandler boxes([&](const Rtl::TMessageBoxRequest&) {
    if (row.door == TDoor::MessageBox) once();
    // OK keeps the outer run going past its replace or overwrite question once the nested call is
    // over.
    return Rtl::TModalResult::mrOk;
  });
  run();
  // Without this a row whose door never opened would also give "no refusal", which is just what
  // the tests with another chunker expect.
  EXPECT_TRUE(called) << "the door was never used";
  return refusal;
}

// ---- writing ----

const std::vector<TChunkerReentry> kWriting = {
    {"WriteInWriteYield", TDoor::Yield, [](TFileChunker& c) { c.MakeChunkFiles(); },
     "MakeChunkFiles is already running on this component"},
    {"WriteInChunkMade", TDoor::Event, [](TFileChunker& c) { c.MakeChunkFiles(); },
     "MakeChunkFiles is already running on this component"},
    {"WriteInReplaceQuestion", TDoor::MessageBox, [](TFileChunker& c) { c.MakeChunkFiles(); },
     "MakeChunkFiles is already running on this component"},
    {"RestoreInWrite", TDoor::Yield, [](TFileChunker& c) { c.RestoreAllChunks(); },
     "RestoreAllChunks refused: MakeChunkFiles is already running on this component"},
    {"SourceInWrite", TDoor::Yield, [](TFileChunker& c) { c.SetSourcename(u"/"); },
     "SetSourcename refused: MakeChunkFiles is already running on this component"},
    {"FolderInWrite", TDoor::Event, [](TFileChunker& c) { c.SetDirCreating(u"/nonexistent/"); },
     "SetDirCreating refused: MakeChunkFiles is already running on this component"},
    {"ChunkSizeInWrite", TDoor::Yield, [](TFileChunker& c) { c.SetChunkSize(10); },
     "SetChunkSize refused: MakeChunkFiles is already running on this component"},
    // The parity is laid out for the count the run started with.
    {"RecoveryCountInWrite", TDoor::Event, [](TFileChunker& c) { c.SetRecoveryChunks(2); },
     "SetRecoveryChunks refused: MakeChunkFiles is already running on this component"},
    {"DiskModeInWrite", TDoor::Yield, [](TFileChunker& c) { c.SetWaitForNewDisk(true); },
     "SetWaitForNewDisk refused: MakeChunkFiles is already running on this component"},
    {"ZipInWrite", TDoor::Event, [](TFileChunker& c) { c.SetZipToo(true); },
     "SetZipToo refused: MakeChunkFiles is already running on this component"},
};

// Holds no state: each test builds its own folders and chunkers, and runs once for each row of
// kWriting.
class ChunkerWritingReentry : public ::testing::TestWithParam<TChunkerReentry> {};

// The chunker is both the running object and the target. A refused setter must leave no trace: had
// SetChunkSize(10) been taken, for example, the run could not end with three chunks that restore
// to the source.
TEST_P(ChunkerWritingReentry, SameObjectIsRefusedAndTheSetIsWhole) {
  TSetFolder folder;
  // A set already there, so that the replace question is asked.
  if (GetParam().door == TDoor::MessageBox) {
    ASSERT_EQ(folder.Write(), 3);
  }
  TFileChunker chunker(nullptr);
  folder.PrepareWriting(chunker);
  // Starts at 0, so a run that did not finish cannot be taken for one that wrote its three chunks.
  int32_t written = 0;
  EXPECT_EQ(ReenterDuring(chunker, GetParam(), chunker, [&] { written = chunker.MakeChunkFiles(); }),
            GetParam().refusal);
  EXPECT_EQ(written, 3);
  folder.ExpectSetRestores();
}

// The refusal belongs to the object, not to the process: a nested operation on a second chunker,
// with folders of its own, runs to its end inside the first one's callback.
TEST_P(ChunkerWritingReentry, AnotherChunkerWorksMeanwhile) {
  TSetFolder folder, otherFolder;
  if (GetParam().door == TDoor::MessageBox) {
    ASSERT_EQ(folder.Write(), 3);
  }
  TFileChunker chunker(nullptr), other(nullptr);
  folder.PrepareWriting(chunker);
  otherFolder.PrepareWriting(other);
  // The other chunker writes its own set whatever the row calls on it, and
  // restores it when the row restores.
  const bool restores = GetParam().name == std::string("RestoreInWrite");
  if (restores) {
    // A restore needs a whole set to read, so the other folder's set is written before the outer
    // run starts.
    ASSERT_EQ(otherFolder.Write(), 3);
  }
  // Comes after PrepareWriting and leaves chunk 1 as the source name, as the restoring row needs
  // it. The writing rows set the name back themselves.
  otherFolder.PrepareRestoring(other);
  // Keeps the row's name and door but replaces its call. The refusal text stays empty because it
  // is not compared here.
  const TChunkerReentry row{GetParam().name, GetParam().door,
                            [&](TFileChunker& c) {
                              if (restores) {
                                EXPECT_TRUE(c.RestoreAllChunks());
                              } else {
                                // Names the file to split again, since PrepareRestoring has put
                                // chunk 1 of the set in its place.
                                otherFolder.PrepareWriting(c);
                                EXPECT_EQ(c.MakeChunkFiles(), 3);
                              }
                            },
                            ""};
  EXPECT_EQ(ReenterDuring(chunker, row, other, [&] { EXPECT_EQ(chunker.MakeChunkFiles(), 3); }), "no refusal");
  folder.ExpectSetRestores();
  otherFolder.ExpectSetRestores();
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkerWritingReentry, ::testing::ValuesIn(kWriting),
                         [](const ::testing::TestParamInfo<TChunkerReentry>& row) {
                           return std::string(row.param.name);
                         });

// ---- restoring ----

const std::vector<TChunkerReentry> kRestoring = {
    {"RestoreInRestoreYield", TDoor::Yield, [](TFileChunker& c) { c.RestoreAllChunks(); },
     "RestoreAllChunks is already running on this component"},
    {"RestoreInRestoreOne", TDoor::Event, [](TFileChunker& c) { c.RestoreAllChunks(); },
     "RestoreAllChunks is already running on this component"},
    {"RestoreInOverwriteQuestion", TDoor::MessageBox, [](TFileChunker& c) { c.RestoreAllChunks(); },
     "RestoreAllChunks is already running on this component"},
    {"WriteInRestore", TDoor::Yield, [](TFileChunker& c) { c.MakeChunkFiles(); },
     "MakeChunkFiles refused: RestoreAllChunks is already running on this component"},
    {"FolderInRestore", TDoor::Event, [](TFileChunker& c) { c.SetDirRestoring(u"/nonexistent/"); },
     "SetDirRestoring refused: RestoreAllChunks is already running on this component"},
    {"TargetInRestore", TDoor::Yield, [](TFileChunker& c) { c.SetRestoredName(u"/nonexistent/x"); },
     "SetRestoredName refused: RestoreAllChunks is already running on this component"},
    {"DeleteModeInRestore", TDoor::Event, [](TFileChunker& c) { c.SetDeleteAfterRestore(true); },
     "SetDeleteAfterRestore refused: RestoreAllChunks is already running on this component"},
};

// The counterpart for restoring, run once for each row of kRestoring.
class ChunkerRestoringReentry : public ::testing::TestWithParam<TChunkerReentry> {};

// Besides the refusal, the outer restore must still deliver the whole file to the folder it
// started with, though some rows try to change folder or target name on the way.
TEST_P(ChunkerRestoringReentry, SameObjectIsRefusedAndTheFileIsRestored) {
  TSetFolder folder;
  // Written by a chunker of its own, so the one under test has only the restore behind its guard.
  ASSERT_EQ(folder.Write(), 3);
  // A file in the way, so that the overwrite question is asked.
  if (GetParam().door == TDoor::MessageBox) folder.dir.Write("out/big.txt", "old");
  TFileChunker chunker(nullptr);
  folder.PrepareRestoring(chunker);
  bool restored = false;
  EXPECT_EQ(ReenterDuring(chunker, GetParam(), chunker, [&] { restored = chunker.RestoreAllChunks(); }),
            GetParam().refusal);
  EXPECT_TRUE(restored) << Rtl::ToUtf8(chunker.RestoreProblem());
  EXPECT_EQ(ReadAll(folder.outDir + u"big.txt"), ReadAll(folder.source));
}

// Both sets are written beforehand and both restores run at once, one nested in the other.
// Comparing each result with its own source shows that neither took data or paths from the other.
TEST_P(ChunkerRestoringReentry, AnotherChunkerWorksMeanwhile) {
  TSetFolder folder, otherFolder;
  ASSERT_EQ(folder.Write(), 3);
  ASSERT_EQ(otherFolder.Write(), 3);
  // Only the outer target has a file in the way, so the question that opens the door comes from
  // the outer restore.
  if (GetParam().door == TDoor::MessageBox) folder.dir.Write("out/big.txt", "old");
  TFileChunker chunker(nullptr), other(nullptr);
  folder.PrepareRestoring(chunker);
  otherFolder.PrepareRestoring(other);
  const TChunkerReentry row{GetParam().name, GetParam().door,
                            [&](TFileChunker& c) { EXPECT_TRUE(c.RestoreAllChunks()); }, ""};
  EXPECT_EQ(ReenterDuring(chunker, row, other, [&] { EXPECT_TRUE(chunker.RestoreAllChunks()); }), "no refusal");
  EXPECT_EQ(ReadAll(folder.outDir + u"big.txt"), ReadAll(folder.source));
  EXPECT_EQ(ReadAll(otherFolder.outDir + u"big.txt"), ReadAll(otherFolder.source));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkerRestoringReentry, ::testing::ValuesIn(kRestoring),
                         [](const ::testing::TestParamInfo<TChunkerReentry>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
