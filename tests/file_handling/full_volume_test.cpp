// Saving favourites and writing a chunk set onto a volume that fills up:
// nothing saved earlier is lost, the dialogue is asked, and every chunk
// written before the volume filled is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MessageBoxRecorder.h"
#include "MyFileHandling.h"
#include "SmallVolume.h"
#include "TempDir.h"
#include "chunker_test_support.h"
#include "file_chunker.h"
#include "rtl/Exception.h"
#include "rtl/MessageBox.h"

namespace {

using ChunkerTest::FileNames;
using QxTest::ReadAll;
using QxTest::TempDir;
using Rtl::TModalResult;

class FullVolume : public testing::Test {
protected:
  void SetUp() override {
    volume_ = std::make_unique<QxTest::SmallVolume>(Rtl::ToPath(dir_.Path() + u"mnt"), "512k");
    if (!volume_->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << volume_->Why() << ")";
    mnt_ = Rtl::ToPath(dir_.Path() + u"mnt");
  }
  void TearDown() override { volume_.reset(); }

  TempDir dir_;
  std::unique_ptr<QxTest::SmallVolume> volume_;
  std::filesystem::path mnt_;
};

TEST_F(FullVolume, FavouritesThatNoLongerFitLeaveTheEarlierFileAsItWas) {
  for (int i = 0; i < 3000; ++i)
    dir_.Write("tree/sub " + std::to_string(i % 30) + "/text " + std::to_string(i) + ".txt", "x");
  MyFileHandling::TFileAndDirIterator it(nullptr);
  it.SetHeadDir(dir_.Path() + u"tree/");
  it.SetIncludeSubFolders(true);
  it.IterateFindingFiles();
  ASSERT_EQ(it.TotalFiles(), 3000);

  const std::string earlier = "an earlier favourites file";
  const Rtl::String favourites = Rtl::FromPath(mnt_ / "favourite files.txt");
  dir_.Write("mnt/favourite files.txt", earlier);
  volume_->FillLeaving(16 * 1024);
  it.SetFavourites(favourites);
  EXPECT_THROW(it.SaveFavourites(), Rtl::Exception);
  EXPECT_EQ(ReadAll(favourites), earlier);
  EXPECT_EQ(FileNames(mnt_), (std::set<std::string>{"favourite files.txt", "filler.bin"}));

  // With room again the same call succeeds and reads back whole.
  std::filesystem::remove(volume_->Filler());
  ASSERT_TRUE(it.SaveFavourites());
  MyFileHandling::TFileAndDirIterator again(nullptr);
  again.SetFavourites(favourites);
  ASSERT_TRUE(again.ReadFavourites());
  EXPECT_EQ(again.TotalFiles(), 3000);
}

// A source of three chunks where only the first fits on the volume.
class ChunkingOntoAFullVolume : public FullVolume {
protected:
  void SetUp() override {
    FullVolume::SetUp();
    if (IsSkipped()) return;
    std::string data(250000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919) >> 3);
    source_ = dir_.Write("src/data.bin", data);
    // The same set on a roomy disk is what every chunk must look like.
    Chunker(reference_, dir_.Path() + u"reference");
    ASSERT_EQ(reference_.MakeChunkFiles(), 3);
    std::filesystem::create_directories(mnt_ / "chunks");
    volume_->FillLeaving(160000);
  }
  void Chunker(file_chunker::TFileChunker& c, const Rtl::String& folder) {
    std::filesystem::create_directories(Rtl::ToPath(folder));
    c.SetSourcename(source_);
    c.SetChunkSize(100000);
    c.SetDirCreating(folder);
  }
  // The chunk on the volume is byte for byte the chunk written with room.
  void ExpectWhole(const std::string& name) {
    SCOPED_TRACE(name);
    const std::string chunk = ReadAll(Rtl::FromPath(mnt_ / "chunks" / name));
    const std::string reference = ReadAll(dir_.Path() + u"reference/" + Rtl::FromUtf8(name));
    EXPECT_EQ(chunk.size(), reference.size());
    EXPECT_TRUE(chunk == reference) << "the chunk differs from the same chunk written with room";
  }
  // A set whose write failed at chunk 2 on a host that changes disks.
  void FailTheSecondWrite() {
    file_chunker::TFileChunker c(nullptr);
    Chunker(c, Rtl::FromPath(mnt_ / "chunks"));
    // Nothing measures the room first.
    c.SetWaitForNewDisk(true);
    std::vector<int32_t> asked;
    c.OnNewDiskNeeded = [&](int32_t done) { asked.push_back(done); };
    QxTest::MessageBoxRecorder answers;
    EXPECT_THROW(c.MakeChunkFiles(), Rtl::EWriteError);
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(answers.requests.empty());
  }

  Rtl::String source_;
  file_chunker::TFileChunker reference_{nullptr};
};

TEST_F(ChunkingOntoAFullVolume, TheDialogueIsAskedAndTheFirstChunkStaysWhole) {
  file_chunker::TFileChunker c(nullptr);
  Chunker(c, Rtl::FromPath(mnt_ / "chunks"));
  // Chunk 1 fits; for chunk 2 the user changes nothing and gives up at "No room".
  QxTest::MessageBoxRecorder answers({TModalResult::mrOk, TModalResult::mrCancel});
  try {
    c.MakeChunkFiles();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::Exception& e) {
    EXPECT_EQ(Rtl::ToUtf8(e.Message()), "Copy failure");
  }
  EXPECT_EQ(answers.Captions(), (std::vector<std::string>{"Change Disk", "No room"}));
  // The manifest's name holds the mark of a set left unfinished.
  EXPECT_EQ(FileNames(mnt_ / "chunks"), (std::set<std::string>{"chunk 1 of 3.tmp", "manifest of 3 chunks.qxset"}));
  ExpectWhole("chunk 1 of 3.tmp");
  EXPECT_TRUE(std::filesystem::exists(volume_->Filler()));
}

// "No room" answered OK on the same disk: only the chunk file of an earlier
// set goes, never the user's file beside it nor the chunk this run wrote.
TEST_F(ChunkingOntoAFullVolume, NoRoomDeletesOnlyChunksOfEarlierSets) {
  dir_.Write("mnt/chunks/thesis.txt", std::string(20000, 't'));
  dir_.Write("mnt/chunks/chunk 1 of 7.tmp", std::string(20000, 'o'));
  file_chunker::TFileChunker c(nullptr);
  Chunker(c, Rtl::FromPath(mnt_ / "chunks"));
  QxTest::MessageBoxRecorder answers({TModalResult::mrOk, TModalResult::mrOk});
  EXPECT_THROW(c.MakeChunkFiles(), Rtl::Exception);
  ASSERT_GE(answers.requests.size(), 2u);
  EXPECT_EQ(Rtl::ToUtf8(answers.requests[1].Text), "Press OK to delete 1 chunk file on " + (mnt_ / "chunks").string() +
                                                       "\ror format it yourself before proceeding");
  EXPECT_EQ(FileNames(mnt_ / "chunks"),
            (std::set<std::string>{"chunk 1 of 3.tmp", "manifest of 3 chunks.qxset", "thesis.txt"}));
  EXPECT_EQ(ReadAll(Rtl::FromPath(mnt_ / "chunks" / "thesis.txt")), std::string(20000, 't'));
  ExpectWhole("chunk 1 of 3.tmp");
}

TEST_F(ChunkingOntoAFullVolume, AFailedWriteKeepsTheChunksBeforeItWhole) {
  FailTheSecondWrite();
  ExpectWhole("chunk 1 of 3.tmp");
}

// The chunk whose write failed (cut short at 57,344 of 100,000 bytes here)
// does not stay behind under the name of a real chunk.
TEST_F(ChunkingOntoAFullVolume, AFailedWriteLeavesNoTornChunk) {
  FailTheSecondWrite();
  EXPECT_EQ(FileNames(mnt_ / "chunks"), std::set<std::string>{"chunk 1 of 3.tmp"});
}

}  // namespace
