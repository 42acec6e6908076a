// Recovery chunks onto a volume that fills up after the data chunks: the
// data chunks stay whole and the set restores, nothing torn lies under a
// recovery chunk's name, and the manifest lists only those written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MessageBoxRecorder.h"
#include "SmallVolume.h"
#include "TempDir.h"
#include "chunker_test_support.h"
#include "file_chunker.h"
#include "file_chunker_manifest.h"
#include "rtl/Exception.h"
#include "rtl/MessageBox.h"

namespace {

using ChunkerTest::FileNames;
using QxTest::ReadAll;
using QxTest::TempDir;
namespace fs = std::filesystem;

// Three chunks of 100,000 bytes and two recovery chunks of about as much.
class RecoveryOntoAFullVolume : public testing::Test {
protected:
  void SetUp() override {
    volume_ = std::make_unique<QxTest::SmallVolume>(Rtl::ToPath(dir_.Path() + u"mnt"), "1m");
    if (!volume_->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << volume_->Why() << ")";
    source_ = dir_.Write("src/data.bin", ChunkerTest::PatternBytes(250000, 5));
    fs::create_directories(Rtl::ToPath(dir_.Path() + u"reference"));
    file_chunker::TFileChunker reference(nullptr);
    Prepare(reference, dir_.Path() + u"reference");
    ASSERT_EQ(reference.MakeChunkFiles(), 3);
    fs::create_directories(chunks_);
  }
  void Prepare(file_chunker::TFileChunker& c, const Rtl::String& folder) {
    c.SetSourcename(source_);
    c.SetChunkSize(100000);
    c.SetRecoveryChunks(2);
    c.SetDirCreating(folder);
  }
  void ExpectDataChunksWhole() {
    for (int k = 1; k <= 3; ++k) {
      const std::string name = "chunk " + std::to_string(k) + " of 3.tmp";
      EXPECT_TRUE(ReadAll(Rtl::FromPath(chunks_ / name)) == ReadAll(dir_.Path() + u"reference/" + Rtl::FromUtf8(name)))
          << name;
    }
  }
  size_t ListedRecoveryChunks() {
    const auto m = file_chunker::manifest::Parse(ReadAll(Rtl::FromPath(chunks_ / "manifest of 3 chunks.qxset")));
    EXPECT_TRUE(m.has_value()) << "no whole manifest";
    return m ? m->RecoveryFiles.size() : 99;
  }
  // Chunk 2 lost: with a recovery chunk it is rebuilt.
  bool RestoresWithChunkTwoLost() {
    fs::remove(chunks_ / "chunk 2 of 3.tmp");
    fs::create_directories(Rtl::ToPath(dir_.Path() + u"out"));
    file_chunker::TFileChunker c(nullptr);
    c.SetSourcename(Rtl::FromPath(chunks_ / "chunk 1 of 3.tmp"));
    c.SetDirRestoring(dir_.Path() + u"out");
    const QxTest::MessageBoxRecorder boxes;
    const bool ok = c.RestoreAllChunks();
    EXPECT_TRUE(ok) << Rtl::ToUtf8(c.RestoreProblem());
    return ok && ReadAll(dir_.Path() + u"out/data.bin") == ReadAll(source_);
  }

  TempDir dir_;
  std::unique_ptr<QxTest::SmallVolume> volume_;
  Rtl::String source_;
  fs::path chunks_ = Rtl::ToPath(dir_.Path() + u"mnt/chunks");
};

// Room is measured before each recovery chunk, as before each chunk: the
// dialogue asks for the disk after the last chunk's; given up, the set
// stands without recovery chunks and the writing fails naming why.
TEST_F(RecoveryOntoAFullVolume, TheDialogueAsksForTheNextDiskAndGivenUpTheSetStandsWithoutThem) {
  volume_->FillLeaving(300000);
  file_chunker::TFileChunker c(nullptr);
  Prepare(c, Rtl::FromPath(chunks_));
  QxTest::MessageBoxRecorder answers({Rtl::TModalResult::mrOk, Rtl::TModalResult::mrCancel});
  try {
    c.MakeChunkFiles();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::Exception& e) {
    EXPECT_EQ(Rtl::ToUtf8(e.Message()), "Copy failure");
  }
  EXPECT_EQ(answers.Captions(), (std::vector<std::string>{"Change Disk", "No room"}));
  ASSERT_FALSE(answers.requests.empty());
  EXPECT_EQ(Rtl::ToUtf8(answers.requests[0].Text), "Insert disk 4 in " + chunks_.string());
  EXPECT_NE(Rtl::ToUtf8(c.WriteProblem()).find(": no room was made for recovery chunk 1"), std::string::npos)
      << Rtl::ToUtf8(c.WriteProblem());
  EXPECT_EQ(FileNames(chunks_), (std::set<std::string>{"chunk 1 of 3.tmp", "chunk 2 of 3.tmp", "chunk 3 of 3.tmp",
                                                       "manifest of 3 chunks.qxset"}));
  ExpectDataChunksWhole();
  EXPECT_EQ(ListedRecoveryChunks(), 0u);
}

// Nothing measures the room on disks the host changes: the volume fills
// while recovery chunk 2 is written.
TEST_F(RecoveryOntoAFullVolume, FilledWhileWritingOneTheEarlierOnesAreListedAndNothingTornStays) {
  volume_->FillLeaving(420000);
  file_chunker::TFileChunker c(nullptr);
  Prepare(c, Rtl::FromPath(chunks_));
  c.SetWaitForNewDisk(true);
  std::vector<int32_t> asked;
  c.OnNewDiskNeeded = [&](int32_t disk) { asked.push_back(disk); };
  const QxTest::MessageBoxRecorder answers;
  EXPECT_THROW(c.MakeChunkFiles(), Rtl::EWriteError);
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(FileNames(chunks_),
            (std::set<std::string>{"chunk 1 of 3.tmp", "chunk 2 of 3.tmp", "chunk 3 of 3.tmp",
                                   "manifest of 3 chunks.qxset", "recovery 1 of 2 for 3 chunks.qxrec"}));
  ExpectDataChunksWhole();
  EXPECT_EQ(ListedRecoveryChunks(), 1u);
  fs::remove(volume_->Filler());
  EXPECT_TRUE(RestoresWithChunkTwoLost());
}

// Room for one recovery chunk only: their parity is held while the disk may
// change, and once room is made (a chunk file of an earlier set removed)
// the second is written; two chunks lost rebuild from them.
TEST_F(RecoveryOntoAFullVolume, RoomForOneOnlyHoldsTheParityAndWritesBothOnceRoomIsMade) {
  dir_.Write("mnt/chunks/chunk 1 of 9.tmp", ChunkerTest::PatternBytes(100000, 9));
  volume_->FillLeaving(420000);
  file_chunker::TFileChunker c(nullptr);
  Prepare(c, Rtl::FromPath(chunks_));
  QxTest::MessageBoxRecorder answers({Rtl::TModalResult::mrOk, Rtl::TModalResult::mrOk});
  ASSERT_EQ(c.MakeChunkFiles(), 3);
  EXPECT_EQ(answers.Captions(), (std::vector<std::string>{"Change Disk", "No room"}));
  ExpectDataChunksWhole();
  EXPECT_EQ(ListedRecoveryChunks(), 2u);
  fs::remove(chunks_ / "chunk 3 of 3.tmp");
  EXPECT_TRUE(RestoresWithChunkTwoLost());
}

}  // namespace
