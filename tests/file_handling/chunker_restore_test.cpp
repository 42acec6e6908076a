/*
 * Writes chunk sets into a temporary folder, damages, swaps, cuts or removes their files, and
 * checks what a restore then returns, throws, asks and leaves on disk. MakeSet splits a source
 * into setDir_ and keeps the chunk count in n_, from which Chunk() forms the file names, so it or
 * a hand-set n_ must come before Chunk() and Prepare(). Restores go to outDir_, where nearly every
 * test also looks for leftovers. MessageBoxRecorder gives the scripted answers and records the
 * questions. Some tests act as an unprivileged user, since permissions do not hold root back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "GoneProcess.h"
#include "Unprivileged.h"
#include "MessageBoxRecorder.h"
#include "chunker_test_support.h"
#include "file_chunker_layout.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Streams.h"

namespace {

using ChunkerTest::ChunkName;
using ChunkerTest::PatternBytes;
using QxTest::MessageBoxRecorder;
using ChunkerTest::TProbeChunker;
using QxTest::ReadAll;
using QxTest::TempDir;
using Rtl::TModalResult;

// Adds delta to one byte in place; opening for both reading and writing keeps the rest of the
// file. The sum wraps within the byte, so a delta of 1 always changes it, and -1 afterwards undoes
// it.
void PatchByte(const std::string& file, int64_t at, int delta = 1) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(at);
  char c = 0;
  f.get(c);
  // A file stream has one position for reading and writing, and the get moved it on by one. The
  // seek goes back, and is also required between a read and a write.
  f.seekp(at);
  f.put(static_cast<char>(c + delta));
}

// Chunk 1 made by hand: a header, then number, data and checksum fields.
std::string Header(const std::string& name, int32_t chunkSize, int32_t count, uint8_t zipped = 0) {
  // The name's length takes one byte, so a name has at most 255. For "big.txt" the header is
  // 1+7+1+2+4+4+8+4 = 31 bytes; number and checksum, four bytes each, bring chunk 1's overhead to
  // 39.
  std::string h(1, static_cast<char>(name.size()));
  h += name;
  h += static_cast<char>(zipped);
  // The length is passed because the second byte is zero and would otherwise end the literal.
  h += std::string("\x09\x00", 2);
  auto le32 = [&](int32_t v) {
    // Lowest byte first: 1000 becomes E8 03 00 00. The unsigned cast lets negative values through
    // as their bit pattern, so -3 becomes FD FF FF FF, as the tests of bad headers need.
    for (int i = 0; i < 4; ++i) h += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  le32(chunkSize);
  le32(0x20);
  h += std::string(8, '\0');
  le32(count);
  return h;
}

// Keeps the paths and the current set's count. setDir_ ends with a slash and outDir_ does not, so
// names are appended to the two differently.
class ChunkerRestore : public ::testing::Test {
protected:
  void SetUp() override {
    setDir_ = dir_.Path() + u"set/";
    outDir_ = dir_.Path() + u"restored";
    ASSERT_TRUE(Rtl::ForceDirectories(setDir_));
    ASSERT_TRUE(Rtl::ForceDirectories(outDir_));
  }

  // Splits `data` (saved as src/big.txt) into a set of the expected count
  // (0: any count) of chunks of chunkSize bytes.
  void MakeSet(const std::string& data, int32_t chunkSize, int expected, bool zip = false) {
    // Writes to the same path each time, so a second call makes another set with the same stored
    // name, over the first.
    source_ = dir_.Write("src/big.txt", data);
    // A whole second, as most files have.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1589711412, 0}};
    // Leaves the access time alone and sets the modification time. It must come before the
    // splitting, because the time the source has then is the one a restore gives back.
    ASSERT_EQ(::utimensat(AT_FDCWD, Rtl::ToUtf8(source_).c_str(), times, 0), 0);
    sourceTime_ = Rtl::FileGetDateTime(source_);
    file_chunker::TFileChunker writer(nullptr);
    // One OK for the question asked when the folder already holds a set, as when a test calls
    // MakeSet twice.
    MessageBoxRecorder replace({TModalResult::mrOk});
    writer.SetSourcename(source_);
    writer.SetChunkSize(chunkSize);
    writer.SetDirCreating(setDir_);
    writer.SetZipToo(zip);
    n_ = writer.MakeChunkFiles();
    // Zero is for zipped sets, whose count depends on how well the data packs. A failed ASSERT
    // here ends MakeSet only, not the test that called it.
    if (expected != 0) {
      ASSERT_EQ(n_, expected);
    }
  }
  std::string Chunk(int k) const { return ChunkName(setDir_, k, n_); }
  Rtl::String Restored() const { return outDir_ + u"/big.txt"; }
  // Needed again before a second restore with the same object: a restore leaves the source's
  // stored name where chunk 1's was.
  void Prepare(TProbeChunker& c) const {
    c.SetSourcename(Rtl::FromUtf8(Chunk(1)));
    c.SetDirRestoring(outDir_ + u"/");
  }

  TempDir dir_;
  Rtl::String setDir_, outDir_, source_;
  Rtl::TDateTime sourceTime_ = 0;
  int n_ = 0;
};

// The plain case: a whole set, nothing in the way, chunks deleted at the end. It also fixes what
// the object tells its host: one event per chunk, in order, and the names of source, target and
// chunks afterwards.
TEST_F(ChunkerRestore, RestoresTheSetWithAttributesAndTime) {
  const std::string data = PatternBytes(250000);
  MakeSet(data, 100000, 3);
  ASSERT_EQ(Rtl::FileSetAttr(source_, Rtl::faReadOnly), 0);  // after splitting, so the set says writable
  TProbeChunker c;
  Prepare(c);
  c.SetDeleteAfterRestore(true);
  std::vector<int> events;
  c.OnRestoreOne = [&](const Rtl::String& name, int32_t number, int32_t out_of) {
    EXPECT_EQ(name, Rtl::FromUtf8(Chunk(number)));
    EXPECT_EQ(out_of, 3);
    events.push_back(number);
  };
  ASSERT_TRUE(c.RestoreAllChunks());
  EXPECT_EQ(events, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(c.RestoredName(), Restored());
  // The name of chunk 1 set by Prepare has given way to the source path stored in the header.
  EXPECT_EQ(c.Sourcename(), source_);
  EXPECT_EQ(c.ChunkerFilenames().Count(), 3);
  EXPECT_EQ(ReadAll(Restored()), data);
  // The very second, not a hair before it.
  struct stat restoredStat{}, sourceStat{};
  ASSERT_EQ(::stat(Rtl::ToUtf8(Restored()).c_str(), &restoredStat), 0);
  ASSERT_EQ(::stat(Rtl::ToUtf8(source_).c_str(), &sourceStat), 0);
  EXPECT_EQ(restoredStat.st_mtim.tv_sec, sourceStat.st_mtim.tv_sec);
  // TDateTime counts in days, so a second is a fraction that seldom comes out exact. Cutting it
  // off instead of rounding could give the second before, with nanoseconds close to a full second.
  EXPECT_EQ(restoredStat.st_mtim.tv_nsec, 0);
  EXPECT_EQ(Rtl::FileGetAttr(Restored()) & Rtl::faReadOnly, 0);
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(std::filesystem::exists(Chunk(k)));
}

TEST_F(ChunkerRestore, ReadOnlySourceComesBackReadOnly) {
  const std::string data = PatternBytes(1000);
  source_ = dir_.Write("src/big.txt", data);
  // Set before the splitting, unlike in the test above, so that the attribute goes into the set.
  ASSERT_EQ(Rtl::FileSetAttr(source_, Rtl::faReadOnly), 0);
  file_chunker::TFileChunker writer(nullptr);
  writer.SetSourcename(source_);
  writer.SetDirCreating(setDir_);
  ASSERT_EQ(writer.MakeChunkFiles(), 1);
  // MakeSet was not used, as it would split before the attribute is set, so the count that Chunk()
  // needs is given by hand.
  n_ = 1;
  TProbeChunker c;
  Prepare(c);
  ASSERT_TRUE(c.RestoreAllChunks());
  EXPECT_EQ(ReadAll(Restored()), data);
  EXPECT_NE(Rtl::FileGetAttr(Restored()) & Rtl::faReadOnly, 0);
}

TEST_F(ChunkerRestore, ADamagedByteAnywhereInAChunkFailsIt) {
  // Chunk 3's data fills three copy blocks, the last partly.
  constexpr int32_t block = file_chunker::layout::CopyBlockSize;
  // The data a chunk after the first holds: the chunk size less four bytes of number and four of
  // checksum, hence the room + 8 below.
  constexpr int32_t room = 2 * block + 100000;
  // Chunk 1 holds less than `room` because of its header, so the first three chunks are full and
  // the rest, a little over 50,000 bytes, goes into chunk 4.
  const std::string data = PatternBytes(3 * size_t{room} + 50000);
  MakeSet(data, room + 8, 4);
  {
    // The same set undamaged must restore, or the failures below would prove nothing about the
    // damaged byte.
    TProbeChunker sound;
    Prepare(sound);
    ASSERT_TRUE(sound.RestoreAllChunks());
    // Compared inside ASSERT_TRUE so that a failure does not print both files.
    ASSERT_TRUE(ReadAll(Restored()) == data);
  }
  // The data follows the four bytes of the chunk's number.
  const int64_t dataStart = 4;
  // The first data byte, both sides of the first block's end, the start of the third block and the
  // last byte: a checksum that skipped a block or stopped short of the partial one would miss one
  // of them.
  for (int64_t at : {0, block - 1, block, 2 * block, room - 1}) {
    SCOPED_TRACE(at);
    // Made anew each round, as the earlier round's damage would otherwise still be there.
    MakeSet(data, room + 8, 4);
    PatchByte(Chunk(3), dataStart + at);
    dir_.Write("restored/big.txt", "precious");
    TProbeChunker c;
    Prepare(c);
    c.SetDeleteAfterRestore(true);
    std::vector<int> events;
    c.OnRestoreOne = [&](const Rtl::String&, int32_t number, int32_t) { events.push_back(number); };
    MessageBoxRecorder boxes({TModalResult::mrOk});
    EXPECT_FALSE(c.RestoreAllChunks());
    // Chunk 3 is reported although its checksum fails, and the restore ends there without starting
    // chunk 4.
    EXPECT_EQ(events, (std::vector<int>{1, 2, 3}));
    // The target is as it was, nothing half-joined is left beside it, and
    // the set is whole for another try.
    EXPECT_EQ(ReadAll(Restored()), "precious");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(Rtl::ToPath(outDir_)), std::filesystem::directory_iterator()),
        1);
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(std::filesystem::exists(Chunk(k))) << k;
  }
}

// 250,000 bytes make three chunks at 90,000 as well as at 100,000, so the foreign chunk fits under
// the same name. Its number is right too, which leaves only its belonging to another set to be
// noticed.
TEST_F(ChunkerRestore, AChunkOfAnotherSetStopsTheRestore) {
  // Chunk 2 of a set cut at another size: its own checksum is sound.
  MakeSet(PatternBytes(250000, 7), 90000, 3);
  std::filesystem::copy_file(Chunk(2), Rtl::ToUtf8(dir_.Path()) + "other2.tmp");
  MakeSet(PatternBytes(250000, 8), 100000, 3);
  std::filesystem::copy_file(Rtl::ToUtf8(dir_.Path()) + "other2.tmp", Chunk(2),
                             std::filesystem::copy_options::overwrite_existing);
  TProbeChunker c;
  Prepare(c);
  c.SetDeleteAfterRestore(true);
  std::vector<int> events;
  c.OnRestoreOne = [&](const Rtl::String&, int32_t number, int32_t) { events.push_back(number); };
  EXPECT_FALSE(c.RestoreAllChunks());
  // The restore stops at the foreign chunk. Although deleting was asked for, the chunks stay,
  // because only a finished restore may remove them.
  EXPECT_EQ(events, (std::vector<int>{1, 2}));
  EXPECT_TRUE(std::filesystem::exists(Chunk(2)));
  EXPECT_TRUE(std::filesystem::exists(Chunk(3)));
}

TEST_F(ChunkerRestore, ChunksInTheWrongPlaceFailTheirNumberCheck) {
  MakeSet(PatternBytes(250000), 100000, 3);
  // Chunk 3's bytes under chunk 2's name: right checksum, wrong number.
  std::filesystem::copy_file(Chunk(3), Chunk(2), std::filesystem::copy_options::overwrite_existing);
  TProbeChunker c;
  Prepare(c);
  EXPECT_FALSE(c.RestoreAllChunks());
  // Still at the place being filled, not at the number 3 found in the file.
  EXPECT_EQ(c.ThisFileNum(), 2);
}

// The one OK is given without putting the chunk back. The restore then fails with an open error
// instead of asking again, so a user who keeps pressing OK is not caught in a loop.
TEST_F(ChunkerRestore, MissingChunkAsksForTheDiskThenFails) {
  MakeSet(PatternBytes(250000), 100000, 3);
  std::filesystem::remove(Chunk(2));
  TProbeChunker c;
  Prepare(c);
  MessageBoxRecorder boxes({TModalResult::mrOk});
  EXPECT_THROW(c.RestoreAllChunks(), Rtl::EFOpenError);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].Caption, u"Change Disk");
  // The message shows the folder without its closing slash, hence the shortened setDir_.
  EXPECT_EQ(boxes.requests[0].Text, u"Insert disk 2 in " + setDir_.substr(0, setDir_.size() - 1));
  EXPECT_EQ(boxes.requests[0].Buttons, Rtl::TMsgButtons::mbOKCancel);
  EXPECT_EQ(boxes.requests[0].Icon, Rtl::TMsgIcon::Warning);
}

TEST_F(ChunkerRestore, TruncatedChunks) {
  MakeSet(PatternBytes(250000), 100000, 3);
  // Chunk 3 is only slightly longer than 50,000 bytes, so the cut takes just its end. Enough is
  // left to read a number, data and a checksum, but the last four bytes are now data.
  std::filesystem::resize_file(Chunk(3), 50000);  // data cut short: checksum fails
  TProbeChunker c;
  Prepare(c);
  EXPECT_FALSE(c.RestoreAllChunks());

  // Number and checksum alone need eight bytes. With five there is nothing to check, so this is a
  // read error and not a false result.
  std::filesystem::resize_file(Chunk(3), 5);  // shorter than number and checksum
  MessageBoxRecorder boxes({TModalResult::mrOk});
  try {
    c.SetSourcename(Rtl::FromUtf8(Chunk(1)));
    c.RestoreAllChunks();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::EReadError& e) {
    EXPECT_EQ(e.Message(), u"Chunk file too short: " + Rtl::FromUtf8(Chunk(3)));
  }
}

// Stop may be called from within the event. The chunk being reported is the last one, the result
// is false without an exception, and neither the asked-for deletion nor a partly joined file comes
// of it.
TEST_F(ChunkerRestore, StopFromOnRestoreOneEndsAfterThatChunk) {
  MakeSet(PatternBytes(250000), 100000, 3);
  TProbeChunker c;
  Prepare(c);
  c.SetDeleteAfterRestore(true);
  std::vector<int> events;
  c.OnRestoreOne = [&](const Rtl::String&, int32_t number, int32_t) {
    events.push_back(number);
    c.Stop();
  };
  EXPECT_FALSE(c.RestoreAllChunks());
  EXPECT_EQ(events, std::vector<int>{1});
  EXPECT_TRUE(std::filesystem::exists(Chunk(1)));
  EXPECT_TRUE(std::filesystem::is_empty(Rtl::ToPath(outDir_)));
}

TEST_F(ChunkerRestore, NewDiskEventReplacesTheDiskBox) {
  MakeSet(PatternBytes(250000), 100000, 3);
  TProbeChunker c;
  Prepare(c);
  // In this mode the host is asked through the event before each chunk, the first included, even
  // though no chunk is missing.
  c.SetWaitForNewDisk(true);
  std::vector<int> asked;
  c.OnNewDiskNeeded = [&](int32_t num_done) { asked.push_back(num_done); };
  // Has no answers scripted; the check below shows that none was needed.
  MessageBoxRecorder boxes;
  EXPECT_TRUE(c.RestoreAllChunks());
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(boxes.requests.empty());
}

// The same object is used for both answers: Cancel leaves the file alone and makes no backup, OK
// replaces it and keeps the old content under the name with .bak.
TEST_F(ChunkerRestore, AnExistingFileIsReplacedOnlyWithConsentAndKeptAsBackup) {
  const std::string data = PatternBytes(250000);
  MakeSet(data, 100000, 3);
  dir_.Write("restored/big.txt", "precious");
  namespace fs = std::filesystem;
  // Narrower than usual defaults, so a replacement created with ordinary permissions would show.
  const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(Rtl::ToPath(Restored()), ownerOnly);
  TProbeChunker c;
  {
    Prepare(c);
    MessageBoxRecorder boxes({TModalResult::mrCancel});
    EXPECT_FALSE(c.RestoreAllChunks());
    EXPECT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(ReadAll(Restored()), "precious");
    EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(Restored() + u".bak")));
  }
  {
    Prepare(c);
    MessageBoxRecorder boxes({TModalResult::mrOk});
    EXPECT_TRUE(c.RestoreAllChunks());
    EXPECT_EQ(ReadAll(Restored()), data);
    EXPECT_EQ(ReadAll(Restored() + u".bak"), "precious");
    // The replacement keeps the permissions of the file it replaced.
    EXPECT_EQ(fs::status(Rtl::ToPath(Restored())).permissions(), ownerOnly);
  }
}

TEST_F(ChunkerRestore, TheBackupIsMadeSafelyAndOnlyWhenTheTargetIsReplaced) {
  const std::string data = PatternBytes(250000);
  MakeSet(data, 100000, 3);
  dir_.Write("restored/big.txt", "precious");
  const Rtl::String victim = dir_.Write("victim.txt", "victim");
  // A link already holds the backup's name. A backup written through it would overwrite
  // victim.txt, so it has to take the link's place instead.
  std::filesystem::create_symlink(Rtl::ToPath(victim), Rtl::ToPath(Restored() + u".bak"));
  {
    // A failed restore leaves the target and whatever held the backup's name.
    PatchByte(Chunk(3), 100);
    TProbeChunker c;
    Prepare(c);
    MessageBoxRecorder boxes({TModalResult::mrOk});
    EXPECT_FALSE(c.RestoreAllChunks());
    EXPECT_EQ(ReadAll(Restored()), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(Rtl::ToPath(Restored() + u".bak")));
    // Takes back the change made above, so the second restore works from a sound set.
    PatchByte(Chunk(3), 100, -1);
  }
  TProbeChunker c;
  Prepare(c);
  MessageBoxRecorder boxes({TModalResult::mrOk});
  ASSERT_TRUE(c.RestoreAllChunks());
  EXPECT_EQ(ReadAll(Restored()), data);
  EXPECT_FALSE(std::filesystem::is_symlink(Rtl::ToPath(Restored() + u".bak")));
  EXPECT_EQ(ReadAll(Restored() + u".bak"), "precious");
  EXPECT_EQ(ReadAll(victim), "victim");
  // The restored file and its backup, with no working files beside them.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(Rtl::ToPath(outDir_)), std::filesystem::directory_iterator()),
      2);
}

// The backup is as private as the file it copies: same permission bits,
// owner and group; a group the process may not give is not trusted with
// the group bits.
TEST_F(ChunkerRestore, TheBackupKeepsTheModeOwnerAndGroupOfTheFile) {
  // Only root may give files to another user, and the cases depend on it.
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  MakeSet(PatternBytes(250000), 100000, 3);
  const std::string target = Rtl::ToUtf8(Restored()), backup = target + ".bak";
  const uid_t nobody = QxTest::kUnprivilegedId;
  // The group and mode given to the target, and what the backup must then have.
  struct Case {
    const char* what;
    bool unprivileged;  // the restore runs as nobody
    gid_t group;
    mode_t mode, backupMode;
    gid_t backupGroup;
  };
  // In the last case the restore runs as nobody, who cannot give a file to group 0. The backup
  // gets nobody's own group, and 0640 shrinks to 0600 so that this group cannot read what only
  // group 0 could.
  const Case cases[] = {
      {"as root", false, nobody, 0640, 0640, nobody},
      {"owner only", false, nobody, 0600, 0600, nobody},
      {"as the owner, of a group not its own", true, 0, 0640, 0600, nobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(backup);
    dir_.Write("restored/big.txt", "precious");
    // Comes before the chown and chmod below, so that the target's own group and mode are the last
    // ones set.
    QxTest::GiveToUnprivileged(Rtl::ToUtf8(dir_.Path()));
    ASSERT_EQ(::chown(target.c_str(), nobody, c.group), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    // Gives 0 or 1 so that the result reads the same whether it runs here or through
    // RunUnprivileged.
    const auto restore = [&] {
      MessageBoxRecorder boxes({TModalResult::mrOk});
      TProbeChunker chunker;
      Prepare(chunker);
      return chunker.RestoreAllChunks() ? 0 : 1;
    };
    ASSERT_EQ(c.unprivileged ? QxTest::RunUnprivileged(restore) : restore(), 0);
    struct stat st{};
    ASSERT_EQ(::stat(backup.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, c.backupMode);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, c.backupGroup);
    EXPECT_EQ(ReadAll(Rtl::FromUtf8(backup)), "precious");
  }
}

// A link planted at the target's name in a shared folder by another user:
// the link itself is replaced, and what it points to is never read into a
// backup nor written.
TEST_F(ChunkerRestore, ALinkAtTheTargetIsReplacedItselfNeverFollowed) {
  const std::string data = PatternBytes(250000);
  MakeSet(data, 100000, 3);
  const Rtl::String secret = dir_.Write("rootsecret", "secret");
  // Readable by its owner only, so a backup made from its content would show it to others.
  ASSERT_EQ(::chmod(Rtl::ToUtf8(secret).c_str(), 0600), 0);
  // The shared folder, reachable by all.
  ASSERT_EQ(::chmod(Rtl::ToUtf8(dir_.Path()).c_str(), 0711), 0);
  // Writable by all with the sticky bit, as a shared temporary folder usually is: another user can
  // create the link here.
  ASSERT_EQ(::chmod(Rtl::ToUtf8(outDir_).c_str(), 01777), 0);
  ASSERT_EQ(QxTest::RunUnprivileged(std::vector<std::string>{"ln", "-s", Rtl::ToUtf8(secret), Rtl::ToUtf8(Restored())}),
            0);
  const Rtl::String question =
      Restored() +
      u" is a link.\rPress OK to replace the link itself; what it points to is left as it is, and no copy is kept";
  {
    // Cancel first: the question must speak of a link, not of a file to back up, and the link must
    // still be there.
    TProbeChunker c;
    Prepare(c);
    MessageBoxRecorder boxes({TModalResult::mrCancel});
    EXPECT_FALSE(c.RestoreAllChunks());
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].Text, question);
    EXPECT_TRUE(std::filesystem::is_symlink(Rtl::ToPath(Restored())));
  }
  TProbeChunker c;
  Prepare(c);
  MessageBoxRecorder boxes({TModalResult::mrOk});
  ASSERT_TRUE(c.RestoreAllChunks());
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].Caption, u"Replace link");
  EXPECT_FALSE(std::filesystem::is_symlink(Rtl::ToPath(Restored())));
  EXPECT_EQ(ReadAll(Restored()), data);
  // No backup for a link: copying would mean reading the file it points to.
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(Restored() + u".bak")));
  EXPECT_EQ(ReadAll(secret), "secret");
  // The mode is checked too, since setting attributes through the link would change the file
  // behind it without touching its content.
  struct stat st{};
  ASSERT_EQ(::stat(Rtl::ToUtf8(secret).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The longest names a set may store (255 bytes in all, so written from a
// relative name): the joined file, the backup and their siblings beside the
// target all fit the file system's name limit.
TEST_F(ChunkerRestore, TheLongestNamesRestoreOverAnExistingFile) {
  // 125 letters of two bytes each and "n.txt" make 255 bytes; the other names have 248 and 255.
  // With ".bak" 248 becomes 252 and still fits, but 255 would become 259, so the backup's name
  // must be shortened, where a cut could fall inside a two-byte letter.
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xc3\xa9";
  const std::string names[] = {std::string(244, 'n') + ".txt", std::string(251, 'n') + ".txt", accented + "n.txt"};
  const std::string data = PatternBytes(250000);
  const Rtl::String previous = Rtl::GetCurrentDir();
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    // Both folders start empty each round, so the count of other files below covers this name
    // only.
    std::filesystem::remove_all(Rtl::ToPath(setDir_));
    std::filesystem::remove_all(Rtl::ToPath(outDir_));
    ASSERT_TRUE(Rtl::ForceDirectories(setDir_) && Rtl::ForceDirectories(outDir_));
    dir_.Write("src/" + name, data);
    dir_.Write("restored/" + name, "precious");
    // The stored name is the path as given, and a full path with a name this long would not fit in
    // 255 bytes.
    ASSERT_TRUE(Rtl::SetCurrentDir(dir_.Path() + u"src"));
    file_chunker::TFileChunker writer(nullptr);
    writer.SetSourcename(Rtl::FromUtf8(name));
    writer.SetChunkSize(100000);
    writer.SetDirCreating(setDir_);
    n_ = writer.MakeChunkFiles();
    // Put back before the count is checked, so that a failing ASSERT does not leave later tests in
    // this folder.
    ASSERT_TRUE(Rtl::SetCurrentDir(previous));
    ASSERT_EQ(n_, 3);
    TProbeChunker c;
    Prepare(c);
    MessageBoxRecorder boxes({TModalResult::mrOk});
    ASSERT_TRUE(c.RestoreAllChunks()) << Rtl::ToUtf8(c.RestoreProblem());
    EXPECT_EQ(ReadAll(outDir_ + u"/" + Rtl::FromUtf8(name)), data);
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(Rtl::ToPath(outDir_)))
      if (entry.path().filename().string() != name) others.push_back(entry.path().filename().string());
    // The backup must be all there is beside the target; its name may be shortened but still ends
    // in .bak.
    ASSERT_EQ(others.size(), 1u);
    EXPECT_LE(others[0].size(), 255u);
    EXPECT_TRUE(others[0].ends_with(".bak"));
    EXPECT_EQ(ReadAll(outDir_ + u"/" + Rtl::FromUtf8(others[0])), "precious");
    // The question names the backup as it is made.
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_TRUE(boxes.requests[0].Text.ends_with(u"a copy is kept as " + outDir_ + u"/" + Rtl::FromUtf8(others[0])));
  }
}

// As a user who may not write the target: the restore is refused and leaves
// no backup and nothing half-joined behind.
TEST_F(ChunkerRestore, AReadOnlyTargetIsRefusedWithoutLeavingABackup) {
  MakeSet(PatternBytes(250000), 100000, 3);
  dir_.Write("restored/big.txt", "precious");
  // Replacing a file by renaming needs write permission on the folder only, so the file's own mode
  // would not stop that by itself. The restore has to check it.
  std::filesystem::permissions(Rtl::ToPath(Restored()),
                               std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  // The unprivileged user must be able to use the set and the folder, so that the target's mode is
  // the only obstacle.
  QxTest::GiveToUnprivileged(Rtl::ToUtf8(dir_.Path()));
  // Each check has a return value of its own, explained in the message at the end.
  const int outcome = QxTest::RunUnprivileged([&] {
    MessageBoxRecorder boxes({TModalResult::mrOk});
    TProbeChunker c;
    Prepare(c);
    try {
      c.RestoreAllChunks();
      return 1;  // no error
    } catch (const Rtl::EFCreateError&) {
    }
    if (ReadAll(Restored()) != "precious") return 2;
    if (std::distance(std::filesystem::directory_iterator(Rtl::ToPath(outDir_)),
                      std::filesystem::directory_iterator()) != 1)
      return 3;
    return 0;
  });
  EXPECT_EQ(outcome, 0) << "1: no error, 2: target changed, 3: files left beside it";
}

// 1,500 bytes at 1,000 per chunk make two chunks, so the source bears the name of its set's own
// chunk 2. Restored into that folder it would replace a chunk, and deleting the set would then
// remove the result.
TEST_F(ChunkerRestore, ATargetThatIsAChunkOfTheSetIsRefused) {
  // A file named like a chunk, split into its own folder and restored there.
  const std::string data = PatternBytes(1500);
  const Rtl::String source = dir_.Write("src/chunk 2 of 2.tmp", data);
  file_chunker::TFileChunker writer(nullptr);
  writer.SetSourcename(source);
  writer.SetChunkSize(1000);
  writer.SetDirCreating(setDir_);
  ASSERT_EQ(writer.MakeChunkFiles(), 2);
  n_ = 2;
  TProbeChunker c;
  c.SetSourcename(Rtl::FromUtf8(Chunk(1)));
  c.SetDirRestoring(setDir_);
  c.SetDeleteAfterRestore(true);
  MessageBoxRecorder boxes({TModalResult::mrOk});
  EXPECT_FALSE(c.RestoreAllChunks());
  // Refused before the overwrite question, so that no answer can let it through.
  EXPECT_TRUE(boxes.requests.empty());
  for (int k = 1; k <= 2; ++k) EXPECT_TRUE(std::filesystem::exists(Chunk(k))) << k;
  EXPECT_EQ(c.RestoreProblem(), Rtl::FromUtf8(Chunk(2)) + u": the restored file would replace a chunk of its own set");
}

// The same clash with the manifest: two chunks give it just the name the source has.
TEST_F(ChunkerRestore, ATargetWhereTheManifestLiesIsRefusedAndNothingIsDeleted) {
  const std::string data = PatternBytes(1500);
  const Rtl::String source = dir_.Write("src/manifest of 2 chunks.qxset", data);
  file_chunker::TFileChunker writer(nullptr);
  writer.SetSourcename(source);
  writer.SetChunkSize(1000);
  writer.SetDirCreating(setDir_);
  ASSERT_EQ(writer.MakeChunkFiles(), 2);
  n_ = 2;
  const Rtl::String manifest = setDir_ + u"manifest of 2 chunks.qxset";
  // Kept to show that the manifest is unchanged, not merely still there.
  const std::string before = ReadAll(manifest);
  TProbeChunker c;
  c.SetSourcename(Rtl::FromUtf8(Chunk(1)));
  c.SetDirRestoring(setDir_);
  c.SetDeleteAfterRestore(true);
  MessageBoxRecorder boxes({TModalResult::mrOk});
  EXPECT_FALSE(c.RestoreAllChunks());
  EXPECT_EQ(c.RestoreProblem(), manifest + u": the restored file would replace the manifest of its own set");
  EXPECT_EQ(ReadAll(manifest), before);
  for (int k = 1; k <= 2; ++k) EXPECT_TRUE(std::filesystem::exists(Chunk(k))) << k;
}

// A set replaced by a run that stopped part way holds chunks of both sets:
// the mark the writer put in place of the manifest refuses it.
TEST_F(ChunkerRestore, ASetWhoseWritingStoppedIsRefused) {
  // Two sources of equal size under the same path, so the second run writes over the first set's
  // file names.
  MakeSet(PatternBytes(250000, 1), 100000, 3);
  const Rtl::String other = dir_.Write("src/big.txt", PatternBytes(250000, 2));
  file_chunker::TFileChunker writer(nullptr);
  writer.SetSourcename(other);
  writer.SetChunkSize(100000);
  writer.SetDirCreating(setDir_);
  // Stops after chunk 1, leaving the new chunk 1 beside the old chunks 2 and 3. Each is sound by
  // itself, so their checksums cannot tell.
  writer.OnChunkMade = [&](const Rtl::String&, int32_t number, int32_t) {
    if (number == 1) writer.Stop();
  };
  {
    MessageBoxRecorder replace({TModalResult::mrOk});
    // A stopped writing throws, where a stopped restore returns false.
    EXPECT_THROW(writer.MakeChunkFiles(), Rtl::Exception);
  }
  TProbeChunker c;
  Prepare(c);
  EXPECT_FALSE(c.RestoreAllChunks());
  EXPECT_EQ(
      c.RestoreProblem(),
      setDir_ + u"manifest of 3 chunks.qxset: the set is being written, or its writing stopped before it was whole");
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(Restored())));
}

TEST_F(ChunkerRestore, AChunkThatIsNoRegularFileIsRefusedWithoutWaiting) {
  MakeSet(PatternBytes(250000), 100000, 3);
  std::filesystem::remove(Chunk(2));
  // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
  // here, so a chunker that simply opened it would hang.
  ASSERT_EQ(::mkfifo(Chunk(2).c_str(), 0600), 0);
  TProbeChunker c;
  Prepare(c);
  MessageBoxRecorder boxes({TModalResult::mrOk});
  try {
    c.RestoreAllChunks();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::EFOpenError& e) {
    EXPECT_EQ(e.Message(), u"Cannot open file \"" + Rtl::FromUtf8(Chunk(2)) + u"\": not a regular file");
  }
  EXPECT_TRUE(std::filesystem::is_empty(Rtl::ToPath(outDir_)));
}

TEST_F(ChunkerRestore, LeftoversOfAKilledRestoreOfTheTargetGo) {
  MakeSet(PatternBytes(250000), 100000, 3);
  // The process number in a working file's name tells whether its maker may still be using it, so
  // the test needs one that belongs to no process.
  const pid_t child = QxTest::APidThatIsGone();
  ASSERT_GT(child, 0);
  const std::string dead = "restored/big.txt.~" + std::to_string(child) + "-0";
  const std::string deadBackup = "restored/big.txt.bak.~" + std::to_string(child) + "-3";
  // Process 1 is always running, so this file could still be in use and must stay.
  const std::string running = "restored/big.txt.~1-0";
  // Its maker is gone as well, but it belongs to another target, which this restore must leave
  // alone.
  const std::string other = "restored/other.txt.~" + std::to_string(child) + "-0";
  for (const std::string& name : {dead, deadBackup, running, other}) dir_.Write(name, "torn");
  TProbeChunker c;
  Prepare(c);
  ASSERT_TRUE(c.RestoreAllChunks());
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(dir_.Path() + Rtl::FromUtf8(dead))));
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(dir_.Path() + Rtl::FromUtf8(deadBackup))));
  EXPECT_TRUE(std::filesystem::exists(Rtl::ToPath(dir_.Path() + Rtl::FromUtf8(running))));
  EXPECT_TRUE(std::filesystem::exists(Rtl::ToPath(dir_.Path() + Rtl::FromUtf8(other))));
}

TEST_F(ChunkerRestore, ZippedSetIsUnpackedAfterJoining) {
  // The long run of one letter packs to almost nothing. Unpacked, 350,000 bytes at 20,000 per
  // chunk would need 18 chunks, so a count below ten shows that the archive was split and not the
  // source.
  const std::string data = std::string(300000, 'a') + PatternBytes(50000);
  MakeSet(data, 20000, 0, true);
  ASSERT_GT(n_, 1);
  ASSERT_LT(n_, 10);  // the archive is smaller than the source
  // The flag follows the length byte and the name, hence the name's size plus one.
  EXPECT_EQ(ReadAll(Rtl::FromUtf8(Chunk(1))).substr(static_cast<size_t>(Rtl::ToUtf8(source_).size()) + 1, 1), "\x01");
  TProbeChunker c;
  Prepare(c);
  ASSERT_TRUE(c.RestoreAllChunks());
  EXPECT_TRUE(c.ZipToo());
  EXPECT_EQ(ReadAll(Restored()), data);
  // One day divided by 86,400: the times may differ by a second at most.
  EXPECT_NEAR(Rtl::FileGetDateTime(Restored()), sourceTime_, 1.0 / 86400);
  EXPECT_EQ(std::filesystem::directory_iterator(Rtl::ToPath(outDir_))->path().filename(), "big.txt");
}

TEST_F(ChunkerRestore, JoinedDataThatIsNoArchiveIsKeptBesideAsZip) {
  // Without a manifest the flipped flag goes unnoticed until the unpacking.
  const std::string data = PatternBytes(50000);
  MakeSet(data, 20000, 3);
  std::filesystem::remove(Rtl::ToPath(setDir_ + u"manifest of 3 chunks.qxset"));
  // Turns 0 into 1, so plain data now claims to be an archive.
  PatchByte(Chunk(1), static_cast<int64_t>(Rtl::ToUtf8(source_).size()) + 1);  // the zipped flag
  TProbeChunker c;
  Prepare(c);
  EXPECT_FALSE(c.RestoreAllChunks());
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(Restored())));
  // The joined bytes are not thrown away when unpacking fails: they stay complete beside the
  // target, whose own name is left unused.
  EXPECT_EQ(ReadAll(Restored() + u".zip"), data);
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(Rtl::ToPath(outDir_)), std::filesystem::directory_iterator()),
      1);
  EXPECT_EQ(c.RestoreProblem(),
            Restored() + u": the joined archive could not be unpacked; kept as " + Restored() + u".zip");
}

// Only the last part of the stored path counts, with either kind of slash, so a set cannot choose
// a folder outside the one to restore into. Names that leave nothing usable, or hold a zero byte,
// are refused.
TEST_F(ChunkerRestore, RestoredNameIsTheStoredFileNameInsideDirRestoring) {
  struct NameCase {
    std::string stored;
    const char16_t* restoredPart;  // nullptr: refused
  };
  const NameCase cases[] = {
      {"C:\\data\\big.txt", u"big.txt"},
      {"../../x", u"x"},
      {"/etc/passwd", u"passwd"},
      {"C:\\data\\..\\", nullptr},
      {"..", nullptr},
      {"a/.", nullptr},
      {"", nullptr},
      {std::string("ok\0no", 5), nullptr},
      {"caf\xE9.txt", u"caf\u00E9.txt"},  // not UTF-8: read as Windows-1252
      {"caf\xC3\xA9.txt", u"caf\u00E9.txt"},
  };
  for (const NameCase& nc : cases) {
    SCOPED_TRACE(nc.stored);
    // The number and checksum fields are left zero, because only the header and the name taken
    // from it are tested here.
    const std::string body = std::string(4, '\0') + "abc";
    const Rtl::String chunk1 =
        dir_.Write("set/chunk 1 of 1.tmp", Header(nc.stored, 1000, 1) + body + std::string(4, '\0'));
    TProbeChunker c;
    c.SetSourcename(chunk1);
    c.SetDirRestoring(outDir_ + u"/");
    EXPECT_EQ(c.fFindHeaderInfo(), nc.restoredPart != nullptr);
    if (nc.restoredPart) {
      EXPECT_EQ(c.RestoredName(), outDir_ + u"/" + nc.restoredPart);
    }
  }
}

// The sizes and counts in a header are checked against each other and against chunk 1's real
// length before anything is written. A refused header leaves the list of chunk names empty.
TEST_F(ChunkerRestore, HeadersThatCannotDescribeASetAreRefused) {
  struct HeaderCase {
    int32_t chunkSize;
    int32_t count;
    bool valid;
    size_t fileSize = 0;  // 0: what a real chunk 1 would have
  };
  // The name "big.txt" makes chunk 1's overhead 39 bytes.
  const HeaderCase cases[] = {
      {1000, 1, true},
      {1000, 0, false},
      {1000, -3, false},
      {39, 1, false},  // no room for data in chunk 1
      {40, 2, true},
      {100000, 21478, true},  // 2^31 bytes and more
      {1000, 71429, true},
      {1000, 71430, false},  // more than any set may have
      {-1000, 5, false},
      {1000, 3, false, 999},   // chunk 1 of several must be full
      {1000, 1, false, 1001},  // larger than ChunkSize
  };
  for (const HeaderCase& hc : cases) {
    SCOPED_TRACE(testing::Message() << hc.chunkSize << " " << hc.count << " " << hc.fileSize);
    size_t size = hc.fileSize;
    // For a single chunk, 39 bytes of overhead and 8 of data. The first of several must be as long
    // as the chunk size says; the lower bound of 39 keeps the length below from going negative for
    // a chunk size of -1000.
    if (size == 0) size = hc.count == 1 ? 47 : static_cast<size_t>(std::max(hc.chunkSize, 39));
    // The 31 bytes taken off are the header's own length with "big.txt"; zeros fill the rest.
    const Rtl::String chunk1 =
        dir_.Write("set/c1.tmp", Header("big.txt", hc.chunkSize, hc.count) + std::string(size - 31, '\0'));
    TProbeChunker c;
    c.SetSourcename(chunk1);
    c.SetDirRestoring(outDir_);
    EXPECT_EQ(c.fFindHeaderInfo(), hc.valid);
    // One name per chunk, formed from the count alone: the other chunks do not exist here.
    EXPECT_EQ(c.ChunkerFilenames().Count(), hc.valid ? hc.count : 0);
    // The valid headers are not restored, as only their chunk 1 is there.
    if (!hc.valid) {
      EXPECT_FALSE(c.RestoreAllChunks());
    }
    EXPECT_TRUE(std::filesystem::is_empty(Rtl::ToPath(outDir_)));
  }
}

// Twenty files of 47 to 180 bytes, the seed making each repeatable. The restore may return false
// or throw a read error; another exception fails the test, and so does a file left in the output
// folder.
TEST_F(ChunkerRestore, RandomBytesAsChunkOneWriteNothing) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const Rtl::String chunk1 = dir_.Write("set/chunk 1 of 1.tmp", PatternBytes(40 + seed * 7, seed));
    TProbeChunker c;
    c.SetSourcename(chunk1);
    c.SetDirRestoring(outDir_);
    try {
      EXPECT_FALSE(c.RestoreAllChunks());
    } catch (const Rtl::EReadError&) {
    }
    EXPECT_TRUE(std::filesystem::is_empty(Rtl::ToPath(outDir_)));
  }
  TProbeChunker c;
  c.SetSourcename(dir_.Path() + u"set/absent.tmp");
  // A missing chunk 1 gives false and a reason, unlike a missing later chunk, which asks for the
  // disk and then throws.
  EXPECT_FALSE(c.RestoreAllChunks());
  EXPECT_EQ(c.RestoreProblem(), dir_.Path() + u"set/absent.tmp: missing (no regular file of that name)");
}

}  // namespace
