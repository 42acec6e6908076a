/*
 * These tests split small files of known bytes into chunks and check the results on disk: sizes,
 * byte layout, checksums, error messages and what is left untouched. Most use one fixture, which
 * gives each test its own folder, makes that the current directory and points one component at an
 * empty out folder in it. A typical test writes a source, sets its name and a chunk size, calls
 * MakeChunkFiles and reads the chunks back by name. Questions to the user are answered by a
 * recorder that must exist before the call that asks.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "GoneProcess.h"
#include "Bare_assemb.h"
#include "MessageBoxRecorder.h"
#include "YieldHookScope.h"
#include "chunker_test_support.h"
#include "file_chunker_layout.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Published.h"

namespace {

using ChunkerTest::ChunkName;
using ChunkerTest::PatternBytes;
using ChunkerTest::TProbeChunker;
using QxTest::ReadAll;
using QxTest::TempDir;

// Reads four bytes as a little-endian number whatever the host's byte order, starting from the
// highest byte: 01 00 00 00 gives 1. The cast to uint8_t matters, because a char of 0x80 or more
// may be negative and would set the upper bits. The caller must make sure that at + 3 lies inside
// s.
uint32_t U32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

// Works inside a temporary folder so that a relative Sourcename of a chosen
// length can name a real file.
class ChunkerWriter : public ::testing::Test {
protected:
  // The current directory has to change before any test calls Source, because the relative names
  // it returns only resolve from dir_. The slash given to SetDirCreating is deliberate: expected
  // messages are built from out_ without one, so the component has to drop it.
  void SetUp() override {
    previous_ = Rtl::GetCurrentDir();
    ASSERT_TRUE(Rtl::SetCurrentDir(dir_.Path()));
    out_ = dir_.Path() + u"out";
    ASSERT_TRUE(Rtl::ForceDirectories(out_));
    chunker_.SetDirCreating(out_ + u"/");
  }
  // Runs before the members are destroyed, so the process has already left dir_ when that object
  // goes.
  void TearDown() override { Rtl::SetCurrentDir(previous_); }

  // A 13-byte relative name, as long as 'C:\data\t.txt'.
  Rtl::String Source(size_t size) { return dir_.Write("data/t123.txt", PatternBytes(size)).substr(dir_.Path().size()); }
  // k counts from 1 as in the file names, while the number stored inside a chunk counts from 0.
  std::string Out(int k, int n) { return ChunkName(out_ + u"/", k, n); }

  TempDir dir_;
  Rtl::String previous_;
  Rtl::String out_;
  TProbeChunker chunker_;
};

// 0xCBF43926 is the published check value of CRC-32 for the digits 1 to 9. Splitting the input 4 +
// 5 must give the same value, which is what lets a checksum be built up block by block.
TEST(ChunkerChecksum, IsCrc32AndContinues) {
  const char* check = "123456789";
  EXPECT_EQ(Bare_assemb::My4Checksum(check, 9), 0xCBF43926u);
  EXPECT_EQ(Bare_assemb::My4ChecksumUpdate(Bare_assemb::My4Checksum(check, 4), check + 4, 5), 0xCBF43926u);
  EXPECT_EQ(Bare_assemb::My4Checksum(check, 0), 0u);
}

// chunkSizes holds the expected size on disk of each chunk in order, so its length is also the
// expected number of chunks.
struct SizeCase {
  size_t dataSize;
  std::vector<int64_t> chunkSizes;
};

// With a 13-byte name the first chunk spends 45 bytes on header, number and checksum, and later
// ones spend 8. At chunk size 1000 that leaves 955 and then 992 bytes for data, so 2000 bytes
// split into 955 + 992 + 53, and the last file is 53 + 8 = 61 bytes. The pair 955 and 956 sits on
// either side of the step from one chunk to two.
TEST_F(ChunkerWriter, CutsTheDataIntoChunksOfTheRightSizes) {
  const SizeCase cases[] = {
      {2000, {1000, 1000, 61}},  // rooms 955, 992, 992
      {955, {1000}},
      {956, {1000, 9}},
      {0, {45}},  // header, number and checksum only
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.dataSize);
    // Several cases produce the same name, such as chunk 1 of 1, and a chunk left from the case
    // before would bring up the question about replacing a set.
    std::filesystem::remove_all(Rtl::ToPath(out_));
    ASSERT_TRUE(Rtl::ForceDirectories(out_));
    chunker_.SetSourcename(Source(c.dataSize));
    chunker_.SetChunkSize(1000);
    const int n = static_cast<int>(c.chunkSizes.size());
    EXPECT_EQ(chunker_.MakeChunkFiles(), n);
    for (int k = 1; k <= n; ++k)
      EXPECT_EQ(Rtl::FileSize(Rtl::FromUtf8(Out(k, n))), c.chunkSizes[static_cast<size_t>(k - 1)]);
    // An extra chunk would carry the same total in its name, so this catches one written past the
    // end.
    EXPECT_FALSE(std::filesystem::exists(Out(n + 1, n)));
    EXPECT_EQ(chunker_.ChunkerFilenames().Count(), 0);
    EXPECT_EQ(chunker_.FirstFileInSet(), Rtl::FromUtf8(Out(1, n)));
    EXPECT_EQ(chunker_.OutOf(), n);
    // The component's own counter starts at 0, so after the last of n chunks it stands at n - 1.
    EXPECT_EQ(chunker_.ThisFileNum(), n - 1);
  }
}

// Pins the byte layout. The name takes bytes 0 to 13 with its length first, the fixed fields run
// to byte 40, data starts at 41 and the checksum fills the last four bytes. Any field that moves
// or changes width shifts everything after it, and sets written earlier would no longer match.
TEST_F(ChunkerWriter, WritesTheHeaderNumbersAndWholeChunkChecksums) {
  const std::string data = PatternBytes(2000);
  chunker_.SetSourcename(Source(2000));
  chunker_.SetChunkSize(1000);
  ASSERT_EQ(chunker_.MakeChunkFiles(), 3);
  const std::string c1 = ReadAll(Rtl::FromUtf8(Out(1, 3)));
  ASSERT_EQ(c1.size(), 1000u);
  EXPECT_EQ(c1[0], 13);
  EXPECT_EQ(c1.substr(1, 13), "data/t123.txt");
  EXPECT_EQ(c1[14], 0);                                           // not zipped
  EXPECT_EQ(static_cast<uint8_t>(c1[15]) | (static_cast<uint8_t>(c1[16]) << 8), 9);  // pack level
  EXPECT_EQ(U32At(c1, 17), 1000u);                                // chunk size
  EXPECT_EQ(static_cast<int32_t>(U32At(c1, 21)), chunker_.Attributos());
  double modified = 0;
  // Copied out with memcpy because offset 25 is not aligned for a double. Unlike U32At, this reads
  // the value in the host's byte order.
  std::memcpy(&modified, c1.data() + 25, 8);
  EXPECT_NEAR(modified, Rtl::FileGetDateTime(u"data/t123.txt"), 1e-9);
  EXPECT_EQ(U32At(c1, 33), 3u);  // count
  EXPECT_EQ(U32At(c1, 37), 0u);  // number
  EXPECT_EQ(c1.substr(41, 955), data.substr(0, 955));
  // The checksum covers the data alone, not the header or number before it: 41 + 955 = 996 is
  // where it starts.
  EXPECT_EQ(U32At(c1, 996), Bare_assemb::My4Checksum(data.data(), 955));

  const std::string c3 = ReadAll(Rtl::FromUtf8(Out(3, 3)));
  EXPECT_EQ(U32At(c3, 0), 2u);
  // Chunk 3 begins at 955 + 992 = 1947 in the source. It has no header, so its data follows the
  // 4-byte number at once and its checksum lies at 4 + 53 = 57.
  EXPECT_EQ(c3.substr(4, 53), data.substr(1947));
  EXPECT_EQ(U32At(c3, 57), Bare_assemb::My4Checksum(data.data() + 1947, 53));
}

TEST_F(ChunkerWriter, ChecksumCoversEveryCopyBlockOfAChunk) {
  // Two copy blocks, the second of a single byte; the stored value is the
  // CRC-32 of the whole data, whatever the block.
  const size_t size = file_chunker::layout::CopyBlockSize + 1;
  chunker_.SetSourcename(Source(size));
  // 13 + 32 is the first chunk's overhead for this name, so the data fits exactly and stays in one
  // chunk.
  chunker_.SetChunkSize(static_cast<int32_t>(size) + 13 + 32);
  ASSERT_EQ(chunker_.MakeChunkFiles(), 1);
  const std::string data = PatternBytes(size);
  const std::string c1 = ReadAll(Rtl::FromUtf8(Out(1, 1)));
  EXPECT_EQ(U32At(c1, c1.size() - 4), Bare_assemb::My4Checksum(data.data(), static_cast<int64_t>(size)));
}

// An empty source still yields a chunk, so that its name and attributes can be restored. The
// number is at 37 and, with no data between them, the checksum follows directly at 41.
TEST_F(ChunkerWriter, EmptySourceGivesOneChunkWithChecksumZero) {
  chunker_.SetSourcename(Source(0));
  ASSERT_EQ(chunker_.MakeChunkFiles(), 1);
  const std::string c1 = ReadAll(Rtl::FromUtf8(Out(1, 1)));
  ASSERT_EQ(c1.size(), 45u);
  EXPECT_EQ(U32At(c1, 37), 0u);
  EXPECT_EQ(U32At(c1, 41), 0u);
}

// The successful run comes first so that OutOf holds 3. The 0 afterwards then shows that a failed
// start clears the old count.
TEST_F(ChunkerWriter, MissingSourceWritesNothingAndRaisesNothing) {
  chunker_.SetSourcename(Source(2000));
  chunker_.SetChunkSize(1000);
  ASSERT_EQ(chunker_.MakeChunkFiles(), 3);
  chunker_.SetSourcename(u"data/absent.txt");
  EXPECT_EQ(chunker_.MakeChunkFiles(), 0);
  EXPECT_EQ(chunker_.OutOf(), 0);
  chunker_.SetSourcename(u"data");  // a folder is no source
  EXPECT_EQ(chunker_.MakeChunkFiles(), 0);
}

TEST_F(ChunkerWriter, RefusesLimitsBeforeWritingAnything) {
  // A full name of more than 255 bytes.
  std::string deep = "data";
  while (deep.size() < 250) deep += "/abcdefghijklmnopqrstuvwxyz";
  // The loop stops at 4 + 10 * 27 = 274 bytes, and /file.txt brings the name to 283. Each folder
  // name is only 26 bytes long, so it is the length of the whole name that is refused.
  const Rtl::String longName = dir_.Write(deep + "/file.txt", "x").substr(dir_.Path().size());
  ASSERT_GT(Rtl::ToUtf8(longName).size(), 255u);
  // One byte more than 71,429 chunks of the default size hold, sparse.
  const Rtl::String huge = dir_.Write("data/huge.bin", "");
  // The first chunk has 45 bytes of overhead and the other 71,428 have 8 each. The product is
  // close to 100 thousand million, so the int64_t operand is needed to keep it from overflowing an
  // int.
  const int64_t hugeRoom = (1400000 - 13 - 32) + int64_t{71428} * (1400000 - 8);
  ASSERT_EQ(::truncate(Rtl::ToUtf8(huge).c_str(), hugeRoom + 1), 0);
  // 200 MB at one byte of room per chunk would need far too many chunks.
  const Rtl::String big = dir_.Write("data/big.bin", "");
  ASSERT_EQ(::truncate(Rtl::ToUtf8(big).c_str(), 200000000), 0);

  // message is only the start of the expected text, since some messages end in a name or a number.
  struct Refusal {
    Rtl::String source;
    int32_t chunkSize;
    const char16_t* message;
  };
  const Refusal refusals[] = {
      {longName, 100000, u"Source name longer than 255 bytes: "},
      {Source(10), 13 + 32, u"Chunk size too small; it must be greater than 45"},
      {Source(10), -5, u"Chunk size too small; it must be greater than 45"},
      {huge.substr(dir_.Path().size()), 1400000,
       u"Chunk size too small; a set may have at most this many chunks: 71429"},
      {big.substr(dir_.Path().size()), 12 + 40, u"Chunk size too small; a set may have at most this many chunks: "},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(Rtl::ToUtf8(r.message));
    chunker_.SetSourcename(r.source);
    chunker_.SetChunkSize(r.chunkSize);
    try {
      chunker_.MakeChunkFiles();
      ADD_FAILURE() << "no error";
    } catch (const Rtl::Exception& e) {
      EXPECT_EQ(e.Message().substr(0, std::u16string(r.message).size()), r.message);
    }
    // Checked after each case, so a refusal that came after a chunk, a manifest or a temporary
    // file had been created would show here.
    EXPECT_TRUE(std::filesystem::is_empty(Rtl::ToPath(out_)));
  }
  // One byte of room is enough.
  chunker_.SetSourcename(Source(3));
  // With 46 bytes per chunk the first holds 1 data byte and the second has room for 38, so 3 bytes
  // make 2 chunks. This is the smallest size accepted for a 13-byte name, one above the refused
  // 45.
  chunker_.SetChunkSize(13 + 33);
  EXPECT_EQ(chunker_.MakeChunkFiles(), 2);
}

// The source already bears the name that its only chunk would get: 500 bytes fit into one chunk of
// the default size. The recorder answers OK to show that consent to replace a set does not extend
// to the source.
TEST_F(ChunkerWriter, NeverWritesAChunkOverTheSource) {
  const std::string data = PatternBytes(500);
  chunker_.SetSourcename(dir_.Write("out/chunk 1 of 1.tmp", data));
  QxTest::MessageBoxRecorder replace({Rtl::TModalResult::mrOk});
  try {
    chunker_.MakeChunkFiles();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::EFCreateError& e) {
    EXPECT_EQ(e.Message(), u"A chunk file would replace the file being split: " + Rtl::FromUtf8(Out(1, 1)));
  }
  EXPECT_EQ(ReadAll(Rtl::FromUtf8(Out(1, 1))), data);
}

// Chunks 1 and 2 exist when the question is asked and chunk 3 has been removed, hence the count of
// 2. Cancel must leave the folder as it was, and OK must bring back the full set.
TEST_F(ChunkerWriter, AnExistingSetIsReplacedOnlyWithConsent) {
  chunker_.SetSourcename(Source(2000));
  chunker_.SetChunkSize(1000);
  ASSERT_EQ(chunker_.MakeChunkFiles(), 3);
  const std::string sound = ReadAll(Rtl::FromUtf8(Out(2, 3)));
  // The explicit length 4 keeps the zero bytes, which would otherwise end the string. They form
  // the number 1, which belongs to chunk 2, so the file passes for part of an earlier set.
  const std::string earlier = std::string("\x01\0\0\0", 4) + "kept";  // chunk 2 of another set
  dir_.Write("out/chunk 2 of 3.tmp", earlier);
  std::filesystem::remove(Out(3, 3));
  {
    QxTest::MessageBoxRecorder boxes({Rtl::TModalResult::mrCancel});
    EXPECT_THROW(chunker_.MakeChunkFiles(), Rtl::Exception);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].Caption, u"Replace chunk set");
    EXPECT_EQ(boxes.requests[0].Text,
              u"2 chunk files of this set already exist in " + out_ + u"\rPress OK to replace them");
    EXPECT_EQ(ReadAll(Rtl::FromUtf8(Out(2, 3))), earlier);
    EXPECT_FALSE(std::filesystem::exists(Out(3, 3)));
    EXPECT_EQ(chunker_.WriteProblem(), out_ + u": the chunk files already there were kept; nothing written");
  }
  QxTest::MessageBoxRecorder boxes({Rtl::TModalResult::mrOk});
  EXPECT_EQ(chunker_.MakeChunkFiles(), 3);
  EXPECT_EQ(ReadAll(Rtl::FromUtf8(Out(2, 3))), sound);
}

// When waiting for disks, the folder's content can change with each event, so one look at the
// start is not enough. The file planted before chunk 2 must raise its own question, and Cancel
// then ends the run with chunk 1 kept and chunk 3 never written.
TEST_F(ChunkerWriter, AHostThatChangesDisksIsAskedAboutTheNamesOnEachDisk) {
  chunker_.SetSourcename(Source(2000));
  chunker_.SetChunkSize(1000);
  chunker_.SetWaitForNewDisk(true);
  // Disk 2 comes with a chunk of an earlier set under the name of chunk 2.
  const std::string earlier = std::string("\x01\0\0\0", 4) + "earlier";
  chunker_.OnNewDiskNeeded = [&](int32_t num_done) {
    if (num_done == 2) dir_.Write("out/chunk 2 of 3.tmp", earlier);
  };
  QxTest::MessageBoxRecorder boxes({Rtl::TModalResult::mrCancel});
  EXPECT_THROW(chunker_.MakeChunkFiles(), Rtl::Exception);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].Text,
            u"1 chunk file of this set already exists in " + out_ + u"\rPress OK to replace them");
  EXPECT_EQ(ReadAll(Rtl::FromUtf8(Out(2, 3))), earlier);
  EXPECT_TRUE(std::filesystem::exists(Out(1, 3)));
  EXPECT_FALSE(std::filesystem::exists(Out(3, 3)));
}

// A file at a name of the set that is neither the source nor of an earlier
// set is kept, and nothing is written; so is the source under any of them.
TEST_F(ChunkerWriter, RefusesToReplaceFilesThatAreNoPartOfASet) {
  struct Case {
    const char* what;
    std::string file;     // under out/
    std::string content;  // empty: the source itself, linked there
    std::u16string message;
  };
  // A chunk name alone does not make a file replaceable: the number inside has to match too. In
  // the second case the file holds 2, while the name chunk 2 calls for 1.
  const std::u16string notOfASet = u": not a file of an earlier chunk set; it is kept and nothing is written";
  const std::vector<Case> cases = {
      {"a user's file as chunk 2", "chunk 2 of 3.tmp", "notes", notOfASet},
      {"chunk 3 under the name of chunk 2", "chunk 2 of 3.tmp", std::string("\x02\0\0\0", 4) + "data", notOfASet},
      {"a user's file as the manifest", "manifest of 3 chunks.qxset", "notes", notOfASet},
      {"the source as the manifest", "manifest of 3 chunks.qxset", "", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Rtl::ToPath(out_));
    ASSERT_TRUE(Rtl::ForceDirectories(out_));
    const Rtl::String source = Source(2000);
    const Rtl::String target = out_ + u"/" + Rtl::FromUtf8(c.file);
    // A hard link has another path but is the same file, so comparing names would not reveal that
    // the target is the source.
    if (c.content.empty()) std::filesystem::create_hard_link(Rtl::ToPath(dir_.Path() + source), Rtl::ToPath(target));
    else dir_.Write("out/" + c.file, c.content);
    const std::string before = ReadAll(target);
    chunker_.SetSourcename(source);
    chunker_.SetChunkSize(1000);
    QxTest::MessageBoxRecorder boxes({Rtl::TModalResult::mrOk});
    try {
      chunker_.MakeChunkFiles();
      ADD_FAILURE() << "no error";
    } catch (const Rtl::EFCreateError& e) {
      EXPECT_EQ(e.Message(), c.message.empty() ? u"The set's manifest would replace the file being split: " + target
                                               : target + c.message);
    }
    EXPECT_EQ(ReadAll(target), before);
    // One entry means only the planted file is there: no chunk, no manifest and no temporary file
    // beside it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(Rtl::ToPath(out_)), std::filesystem::directory_iterator()),
        1);
  }
}

// Another component writing the same set while this one does, here from
// inside its event: it is told and writes nothing; the first set completes.
TEST_F(ChunkerWriter, ASecondWriterOfTheSameSetIsToldAndWritesNothing) {
  chunker_.SetSourcename(Source(2000));
  chunker_.SetChunkSize(1000);
  // The 14-byte name leaves 954 bytes in the first chunk, so the split is 954 + 992 + 54. That is
  // again 3 chunks, and both writers want the same names. The other seed makes the contents
  // differ, so a mixed set would fail the final comparison.
  const Rtl::String other = dir_.Write("data/other.txt", PatternBytes(2000, 7)).substr(dir_.Path().size());
  const Rtl::String manifest = out_ + u"/manifest of 3 chunks.qxset";
  std::u16string told;
  std::string chunkTwo;
  chunker_.OnChunkMade = [&](const Rtl::String&, int32_t number, int32_t) {
    // Only the first event starts the second writer, at a moment when chunk 1 is complete and
    // chunk 2 not yet there.
    if (number != 1) return;
    file_chunker::TFileChunker second(nullptr);
    second.SetSourcename(other);
    second.SetChunkSize(1000);
    second.SetDirCreating(out_);
    QxTest::MessageBoxRecorder boxes({Rtl::TModalResult::mrOk});
    // The exception is caught inside the handler, since letting it out would break off the outer
    // run that has to complete.
    try {
      second.MakeChunkFiles();
    } catch (const Rtl::EFCreateError& e) {
      told = e.Message();
    }
    chunkTwo = std::filesystem::exists(Out(2, 3)) ? "written" : "";
  };
  ASSERT_EQ(chunker_.MakeChunkFiles(), 3);
  EXPECT_EQ(told, manifest + u": another run is writing this set");
  EXPECT_EQ(chunkTwo, "");
  TProbeChunker restorer;
  restorer.SetSourcename(Rtl::FromUtf8(Out(1, 3)));
  restorer.SetDirRestoring(dir_.Path() + u"restored");
  ASSERT_TRUE(Rtl::ForceDirectories(dir_.Path() + u"restored"));
  ASSERT_TRUE(restorer.RestoreAllChunks()) << Rtl::ToUtf8(restorer.RestoreProblem());
  EXPECT_TRUE(restorer.SetMembershipChecked());
  // The restored file carries only the last part of the stored name, without data/.
  EXPECT_EQ(ReadAll(dir_.Path() + u"restored/t123.txt"), PatternBytes(2000));
}

// Opening a link for writing would change the file it points to, or create the missing target of a
// dangling one. Chunks and manifest must therefore take the place of the link itself. The relative
// target resolves from out, so following it would create created.txt in the folder above.
TEST_F(ChunkerWriter, LinksPlantedAtChunkNamesAreReplacedNeverFollowed) {
  const Rtl::String victim = dir_.Write("victim.txt", "victim");
  std::filesystem::create_symlink(Rtl::ToPath(victim), Out(1, 3));
  std::filesystem::create_symlink("../created.txt", Out(3, 3));  // dangling
  const std::string manifest = Rtl::ToUtf8(out_) + "/manifest of 3 chunks.qxset";
  std::filesystem::create_symlink(Rtl::ToPath(victim), manifest);
  chunker_.SetSourcename(Source(2000));
  chunker_.SetChunkSize(1000);
  QxTest::MessageBoxRecorder boxes({Rtl::TModalResult::mrOk});
  ASSERT_EQ(chunker_.MakeChunkFiles(), 3);
  EXPECT_EQ(ReadAll(victim), "victim");
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(dir_.Path() + u"created.txt")));
  for (int k : {1, 3}) {
    EXPECT_FALSE(std::filesystem::is_symlink(Out(k, 3))) << k;
    EXPECT_TRUE(std::filesystem::is_regular_file(Out(k, 3))) << k;
  }
  EXPECT_FALSE(std::filesystem::is_symlink(manifest));
  EXPECT_TRUE(std::filesystem::is_regular_file(manifest));
}

// A temporary file is named after its target, then .~, the process id and a counter. It goes only
// if it belongs to a name of this set and its process has ended. The three files cover the case
// that meets both conditions and the two that each miss one.
TEST_F(ChunkerWriter, LeftoversOfAKilledRunGoButNotThoseOfARunningOne) {
  const pid_t child = QxTest::APidThatIsGone();
  ASSERT_GT(child, 0);
  const std::string dead = Out(2, 3) + ".~" + std::to_string(child) + "-0";
  const std::string running = Out(2, 3) + ".~1-0";  // init never ends
  const std::string other = Rtl::ToUtf8(out_) + "/notes.txt.~" + std::to_string(child) + "-0";
  for (const std::string& name : {dead, running, other})
    dir_.Write(name.substr(Rtl::ToUtf8(dir_.Path()).size()), "torn");
  chunker_.SetSourcename(Source(2000));
  chunker_.SetChunkSize(1000);
  ASSERT_EQ(chunker_.MakeChunkFiles(), 3);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(other));
}

// Stopping takes effect before the next chunk and is reported as an exception, not as a smaller
// return value. Chunks already finished stay on disk, and FirstFileInSet still names the first.
TEST_F(ChunkerWriter, StopFromOnChunkMadeLeavesWrittenChunksAndRaisesCopyFailure) {
  chunker_.SetSourcename(Source(2000));
  chunker_.SetChunkSize(1000);
  std::vector<int> made;
  chunker_.OnChunkMade = [&](const Rtl::String& name, int32_t number, int32_t out_of) {
    EXPECT_EQ(out_of, 3);
    EXPECT_EQ(Rtl::FileSize(name), 1000);  // fired once the chunk is complete
    made.push_back(number);
    chunker_.Stop();
  };
  try {
    chunker_.MakeChunkFiles();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::Exception& e) {
    EXPECT_EQ(e.Message(), u"Copy failure");
  }
  EXPECT_EQ(made, std::vector<int>{1});
  EXPECT_TRUE(std::filesystem::exists(Out(1, 3)));
  EXPECT_FALSE(std::filesystem::exists(Out(2, 3)));
  EXPECT_EQ(chunker_.FirstFileInSet(), Rtl::FromUtf8(Out(1, 3)));
}

// Here the flag is cleared directly, without Stop, while the component yields. By the second yield
// chunk 2 can no longer be prevented, but chunk 3 must not appear.
TEST_F(ChunkerWriter, StopDuringTheYieldEndsTheSet) {
  chunker_.SetSourcename(Source(2000));
  chunker_.SetChunkSize(1000);
  int yields = 0;
  const QxTest::YieldHookScope hook([&] {
    if (++yields == 2) chunker_.processing = false;
  });
  EXPECT_THROW(chunker_.MakeChunkFiles(), Rtl::Exception);
  EXPECT_TRUE(std::filesystem::exists(Out(2, 3)));
  EXPECT_FALSE(std::filesystem::exists(Out(3, 3)));
}

TEST_F(ChunkerWriter, NewDiskEventFiresBeforeEveryChunkOnlyWhenWaiting) {
  chunker_.SetSourcename(Source(2000));
  chunker_.SetChunkSize(1000);
  std::vector<int> asked;
  chunker_.OnNewDiskNeeded = [&](int32_t num_done) { asked.push_back(num_done); };
  chunker_.SetWaitForNewDisk(false);
  EXPECT_EQ(chunker_.MakeChunkFiles(), 3);
  EXPECT_TRUE(asked.empty());
  chunker_.SetWaitForNewDisk(true);
  // The first run left a full set behind, so the second has to be allowed to replace it.
  QxTest::MessageBoxRecorder replace({Rtl::TModalResult::mrOk});
  EXPECT_EQ(chunker_.MakeChunkFiles(), 3);
  // The argument is the 1-based number of the chunk about to be written, and the event also comes
  // before the first one.
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
}

// Names are built as folder + / + file, so a folder may not keep its own slash. The root turns
// into an empty string, which gives /chunk 1 of 2.tmp and not two slashes. A folder without a
// trailing slash is left as it is.
TEST_F(ChunkerWriter, NamesChunksInTheFolderWithoutItsTrailingSlash) {
  chunker_.SetDirCreating(u"/");
  chunker_.SetDirRestoring(u"/out/");
  chunker_.SetDirWorking(u"work");
  chunker_.fCheckSlashes();
  EXPECT_EQ(chunker_.DirCreating(), u"");
  EXPECT_EQ(chunker_.DirRestoring(), u"/out");
  EXPECT_EQ(chunker_.DirWorking(), u"work");
  EXPECT_EQ(chunker_.fAChunkfilename(chunker_.DirCreating(), 0, 2), u"/chunk 1 of 2.tmp");
  EXPECT_EQ(chunker_.FirstFileInSet(), u"/chunk 1 of 2.tmp");
  EXPECT_EQ(chunker_.fAChunkfilename(u"A", 9, 10), u"A/chunk 10 of 10.tmp");
  // Only index 0 sets FirstFileInSet, so asking for the name of chunk 10 in another folder leaves
  // it unchanged.
  EXPECT_EQ(chunker_.FirstFileInSet(), u"/chunk 1 of 2.tmp");
}

// The three folders default to the current directory, so a component used without setting them
// writes and restores there.
TEST(ChunkerComponent, HasItsDefaults) {
  file_chunker::TFileChunker c(nullptr);
  EXPECT_EQ(c.ChunkSize(), 1400000);
  EXPECT_EQ(c.PackLevel(), 9);
  EXPECT_FALSE(c.ZipToo());
  EXPECT_FALSE(c.processing);
  EXPECT_EQ(c.DirCreating(), Rtl::GetCurrentDir());
  EXPECT_EQ(c.DirRestoring(), c.DirCreating());
  EXPECT_EQ(c.DirWorking(), c.DirCreating());

}

}  // namespace
