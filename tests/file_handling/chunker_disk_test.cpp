/*
 * Checks how a chunker asks for another disk, both by calling fGetNewDisk directly and by
 * splitting a file onto a tiny mounted volume. A MessageBoxRecorder is given the answers in
 * advance and stores the requests, so the order of its answers must match the order of the
 * dialogues. With the space check on, the question to change the disk comes first, and the one
 * about missing room follows if the target is still too full. OK there deletes old chunk files,
 * while Cancel makes the split fail with an exception.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MessageBoxRecorder.h"
#include "SmallVolume.h"
#include "chunker_test_support.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"

namespace {

using ChunkerTest::ChunkName;
using ChunkerTest::PatternBytes;
using QxTest::MessageBoxRecorder;
using ChunkerTest::TProbeChunker;
using QxTest::ReadAll;
using QxTest::TempDir;
using Rtl::TModalResult;

const Rtl::String kNoRoomCaption = u"No room";

// With the last argument false, the answer has no effect: the call returns true after OK and after
// Cancel alike.
TEST(ChunkerDiskDialogue, ChangeDiskWithoutSpaceCheckGoesOnWhateverTheAnswer) {
  TempDir dir;
  TProbeChunker c;
  for (TModalResult answer : {TModalResult::mrOk, TModalResult::mrCancel}) {
    MessageBoxRecorder boxes({answer});
    EXPECT_TRUE(c.fGetNewDisk(3, 1, dir.Path() + u"chunk 3 of 4.tmp", false));
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].Caption, u"Change Disk");
    // The text names the folder of the missing chunk, without the separator that ends dir.Path().
    EXPECT_EQ(boxes.requests[0].Text, u"Insert disk 3 in " + dir.Path().substr(0, dir.Path().size() - 1));
  }
  // A chunk that is there needs no disk change.
  const Rtl::String present = dir.Write("chunk 1 of 4.tmp", "x");
  MessageBoxRecorder boxes;
  EXPECT_TRUE(c.fGetNewDisk(1, 1, present, false));
  EXPECT_TRUE(boxes.requests.empty());
}

TEST(ChunkerDiskDialogue, NoRoomOKDeletesOnlyChunkFilesOfTheFolder) {
  TempDir dir;
  const Rtl::String folder = dir.Path() + u"disk";
  dir.Write("disk/chunk 1 of 2.tmp", "old");
  dir.Write("disk/chunk 2 of 2.tmp", "old");
  // Each name misses being a deletable chunk for its own reason: a foreign name, a leading zero, a
  // number above its total (3 of 2), an extra extension, a subfolder, or a place outside the
  // folder.
  const std::vector<std::string> kept = {"disk/thesis.txt",
                                         "disk/.hidden",
                                         "disk/chunk 01 of 2.tmp",
                                         "disk/chunk 3 of 2.tmp",
                                         "disk/chunk 1 of 2.tmp.txt",
                                         "disk/keep/chunk 1 of 1.tmp",
                                         "beside.txt",
                                         "disk/chunk 5 of 5.tmp"};  // the file being split
  for (const std::string& name : kept) dir.Write(name, name);
  // The link has a valid chunk name but is neither deleted nor counted: the dialogue speaks of 2
  // files, not 3.
  std::filesystem::create_symlink(Rtl::ToPath(dir.Path() + u"beside.txt"), Rtl::ToPath(folder + u"/chunk 1 of 3.tmp"));
  TProbeChunker c;
  c.SetSourcename(folder + u"/chunk 5 of 5.tmp");
  // Room never comes: OK deletes and asks again, then Cancel.
  MessageBoxRecorder boxes({TModalResult::mrOk, TModalResult::mrOk, TModalResult::mrOk, TModalResult::mrCancel});
  // No volume can offer INT64_MAX bytes, so each OK leads back to the disk question. The loop ends
  // only with the Cancel in the fourth box.
  EXPECT_FALSE(c.fGetNewDisk(2, INT64_MAX, folder, true));
  ASSERT_EQ(boxes.requests.size(), 4u);
  EXPECT_EQ(boxes.requests[0].Text, u"Insert disk 2 in " + folder);
  EXPECT_EQ(boxes.requests[1].Caption, kNoRoomCaption);
  EXPECT_EQ(boxes.requests[1].Text,
            u"Press OK to delete 2 chunk files on " + folder + u"\ror format it yourself before proceeding");
  EXPECT_EQ(boxes.requests[1].Icon, Rtl::TMsgIcon::Warning);
  EXPECT_EQ(boxes.requests[2].Text, u"Insert disk 2 in " + folder);  // the same folder, not its parent
  EXPECT_EQ(boxes.requests[3].Text,
            u"Press OK to delete 0 chunk files on " + folder + u"\ror format it yourself before proceeding");
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(folder + u"/chunk 1 of 2.tmp")));
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(folder + u"/chunk 2 of 2.tmp")));
  // Each file holds its own name as content, so a file overwritten or swapped fails here as well
  // as a deleted one.
  for (const std::string& name : kept) EXPECT_EQ(ReadAll(dir.Path() + Rtl::FromUtf8(name)), name);
  EXPECT_TRUE(std::filesystem::is_symlink(Rtl::ToPath(folder + u"/chunk 1 of 3.tmp")));
}

TEST(ChunkerDiskDialogue, RoomAfterTheDiskChangeGoesOn) {
  TempDir dir;
  TProbeChunker c;
  MessageBoxRecorder boxes({TModalResult::mrCancel});
  // One byte fits, so the Cancel given to the disk question does not stop the call; only a Cancel
  // for missing room does.
  EXPECT_TRUE(c.fGetNewDisk(1, 1, dir.Path(), true));
  EXPECT_EQ(boxes.requests.size(), 1u);
}

class ChunkerFullDisk : public ::testing::Test {
protected:
  void SetUp() override {
    volume_ = std::make_unique<QxTest::SmallVolume>(Rtl::ToPath(dir_.Path() + u"mnt"), "512k");
    // A skip raised in SetUp keeps the test body from running, but TearDown still follows.
    if (!volume_->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << volume_->Why() << ")";
    disk_ = dir_.Path() + u"mnt/chunks";
    ASSERT_TRUE(Rtl::ForceDirectories(disk_));
    // Fill the volume so that less than one chunk fits.
    // The room is taken by a chunk of an earlier set, beside a file of the user's.
    dir_.Write("mnt/chunks/thesis.txt", "thesis");
    filler_ = disk_ + u"/chunk 1 of 9.tmp";
    // Leaves at most about 40000 bytes free, too few for a chunk of 100000; deleting this file
    // makes room for the whole set.
    dir_.Write("mnt/chunks/chunk 1 of 9.tmp", std::string(static_cast<size_t>(Rtl::DiskFree(disk_) - 40000), 'f'));
    ASSERT_LT(Rtl::DiskFree(disk_), 100000);
    dir_.Write("mnt/chunks/sub/kept.txt", "kept");
    // Split at 100000, this gives two chunks, of 100000 and 50000 bytes.
    data_ = PatternBytes(150000);
    chunker_.SetSourcename(dir_.Write("src/data.bin", data_));
    chunker_.SetChunkSize(100000);
    chunker_.SetDirCreating(disk_);
  }
  // Releases the volume while dir_, which contains its mount point, still exists.
  void TearDown() override { volume_.reset(); }

  TempDir dir_;
  std::unique_ptr<QxTest::SmallVolume> volume_;
  Rtl::String disk_, filler_;
  std::string data_;
  TProbeChunker chunker_;
};

TEST_F(ChunkerFullDisk, NoRoomOKDeletesTheOldFilesAndWritesTheSet) {
  MessageBoxRecorder boxes({TModalResult::mrOk, TModalResult::mrOk});
  // Two boxes serve both chunks: once the filler is gone, the second chunk fits and raises no
  // dialogue.
  EXPECT_EQ(chunker_.MakeChunkFiles(), 2);
  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[0].Caption, u"Change Disk");
  EXPECT_EQ(boxes.requests[1].Caption, kNoRoomCaption);
  EXPECT_FALSE(Rtl::FileExists(filler_));
  EXPECT_EQ(ReadAll(disk_ + u"/sub/kept.txt"), "kept");
  EXPECT_EQ(ReadAll(disk_ + u"/thesis.txt"), "thesis");

  TProbeChunker restorer;
  restorer.SetSourcename(disk_ + u"/chunk 1 of 2.tmp");
  // Restores beside src, not into it, so the comparison reads the rebuilt file and not the source.
  restorer.SetDirRestoring(dir_.Path());
  ASSERT_TRUE(restorer.RestoreAllChunks());
  EXPECT_EQ(ReadAll(dir_.Path() + u"data.bin"), data_);
}

TEST_F(ChunkerFullDisk, NoRoomCancelWritesNothingAndKeepsEveryFile) {
  MessageBoxRecorder boxes({TModalResult::mrOk, TModalResult::mrCancel});
  try {
    chunker_.MakeChunkFiles();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::Exception& e) {
    EXPECT_EQ(e.Message(), u"Copy failure");
  }
  EXPECT_EQ(boxes.requests.size(), 2u);
  EXPECT_TRUE(Rtl::FileExists(filler_));
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(disk_ + u"/chunk 1 of 2.tmp")));
}

// With the flag and a handler both set, the handler replaces the dialogues. It runs once, with 1,
// before the first chunk's write fails.
TEST_F(ChunkerFullDisk, AHostThatChangesDisksIsNeverAskedAndTheSpaceNeverMeasured) {
  chunker_.SetWaitForNewDisk(true);
  std::vector<int> asked;
  chunker_.OnNewDiskNeeded = [&](int32_t num_done) { asked.push_back(num_done); };
  MessageBoxRecorder boxes;
  // The host provided no room: the write itself fails.
  EXPECT_THROW(chunker_.MakeChunkFiles(), Rtl::EWriteError);
  EXPECT_EQ(asked, std::vector<int>{1});
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_TRUE(Rtl::FileExists(filler_));
}

// The flag alone changes nothing: without a handler the same two dialogues appear, and Cancel ends
// in an exception.
TEST_F(ChunkerFullDisk, WaitForNewDiskWithoutAHandlerStillChecksTheSpace) {
  chunker_.SetWaitForNewDisk(true);
  MessageBoxRecorder boxes({TModalResult::mrOk, TModalResult::mrCancel});
  EXPECT_THROW(chunker_.MakeChunkFiles(), Rtl::Exception);
  EXPECT_EQ(boxes.requests.size(), 2u);
}

}  // namespace
