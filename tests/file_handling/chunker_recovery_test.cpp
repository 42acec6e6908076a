// Recovery chunks: written beside a set, they rebuild as many lost, damaged
// or foreign chunks as there are of them; more bad chunks are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "MessageBoxRecorder.h"
#include "YieldHookScope.h"
#include "chunker_test_support.h"
#include "file_chunker_manifest.h"
#include "file_chunker_recovery.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Paths.h"

namespace {

using ChunkerTest::FlipByte;
using ChunkerTest::PatternBytes;
using QxTest::ReadAll;
using QxTest::TempDir;
namespace fs = std::filesystem;

std::set<std::string> NamesIn(const Rtl::String& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(Rtl::ToPath(folder))) names.insert(e.path().filename().string());
  return names;
}

enum class Harm { Lost, Damaged, Foreign };

class ChunkerRecovery : public ::testing::Test {
protected:
  static constexpr int kChunks = 5;
  static constexpr int32_t kChunkSize = 3000;

  // Splits data into folder/ with the given recovery chunks. The sources of
  // both data have names of one length, so that their sets have one shape.
  int32_t MakeSet(const std::string& folder, const std::string& data, int32_t recovery) {
    const QxTest::MessageBoxRecorder replace({}, Rtl::TModalResult::mrOk);
    file_chunker::TFileChunker writer(nullptr);
    const std::string source = &data == &data_ ? "src/doc.bin" : "srd/doc.bin";
    if (!fs::exists(Rtl::ToPath(dir_.File(source)))) dir_.Write(source, data);
    writer.SetSourcename(dir_.File(source));
    writer.SetChunkSize(kChunkSize);
    writer.SetRecoveryChunks(recovery);
    fs::create_directories(Rtl::ToPath(dir_.Path() + Rtl::FromUtf8(folder)));
    writer.SetDirCreating(dir_.Path() + Rtl::FromUtf8(folder));
    return writer.MakeChunkFiles();
  }
  Rtl::String Chunk(const std::string& folder, int k) const {
    return dir_.Path() +
           Rtl::FromUtf8(folder + "/chunk " + std::to_string(k) + " of " + std::to_string(kChunks) + ".tmp");
  }
  Rtl::String Recovery(const std::string& folder, int r, int m) const {
    return file_chunker::recovery::RecoveryName(dir_.Path() + Rtl::FromUtf8(folder), r - 1, m, kChunks);
  }
  void HarmChunk(int k, Harm harm) {
    const Rtl::String name = Chunk("set", k);
    if (harm == Harm::Lost) fs::remove(Rtl::ToPath(name));
    // Inside the data, well past chunk 1's header.
    if (harm == Harm::Damaged) FlipByte(name, static_cast<int64_t>(fs::file_size(Rtl::ToPath(name))) - 7);
    if (harm == Harm::Foreign)
      fs::copy_file(Rtl::ToPath(Chunk("other", k)), Rtl::ToPath(name), fs::copy_options::overwrite_existing);
  }
  struct Outcome {
    bool ok = false;
    std::string problem;
    std::vector<int32_t> rebuiltEvents;
    std::vector<Rtl::String> rebuilt;
  };
  // fresh: into an empty out/, else beside what lies there.
  Outcome Restore(bool repair = false, bool fresh = true, const Rtl::String& start = {}) {
    if (fresh) fs::remove_all(Rtl::ToPath(dir_.Path() + u"out"));
    fs::create_directories(Rtl::ToPath(dir_.Path() + u"out"));
    Outcome o;
    file_chunker::TFileChunker c(nullptr);
    c.SetSourcename(start.empty() ? Chunk("set", 1) : start);
    c.SetDirRestoring(dir_.Path() + u"out");
    c.SetRepairChunks(repair);
    c.OnChunkRebuilt = [&](const Rtl::String&, int32_t number, int32_t outOf) {
      EXPECT_EQ(outOf, kChunks);
      o.rebuiltEvents.push_back(number);
    };
    const QxTest::MessageBoxRecorder boxes;
    o.ok = c.RestoreAllChunks();
    o.problem = Rtl::ToUtf8(c.RestoreProblem());
    o.rebuilt = c.RebuiltChunks();
    return o;
  }
  std::string Restored() const { return ReadAll(dir_.Path() + u"out/doc.bin"); }

  TempDir dir_;
  // Five chunks, the last one shorter.
  const std::string data_ = PatternBytes(4 * 2992 + 1234, 7);
  const std::string otherData_ = PatternBytes(4 * 2992 + 1234, 8);
};

// Every pattern of up to m bad chunks, each lost, damaged or taken from
// another set of the same shape, with the recovery chunks left over lost
// too; the restore starts from chunk 1's name, another chunk, the manifest
// or a recovery chunk.
TEST_F(ChunkerRecovery, RebuildsEveryPatternOfUpToAsManyBadChunksAsRecoveryChunks) {
  const std::vector<std::pair<std::string, Rtl::String>> starts = {
      {"chunk 1", Chunk("set", 1)},
      {"chunk 3", Chunk("set", 3)},
      {"manifest", file_chunker::manifest::ManifestName(dir_.Path() + u"set", kChunks)},
      {"recovery 1", Recovery("set", 1, 2)}};
  size_t row = 0;
  for (int32_t m = 1; m <= 2; ++m) {
    for (int mask = 1; mask < (1 << kChunks); ++mask) {
      std::vector<int> bad;
      for (int k = 1; k <= kChunks; ++k)
        if (mask & (1 << (k - 1))) bad.push_back(k);
      if (static_cast<int32_t>(bad.size()) > m) continue;
      for (int kind = 0; kind < 3; ++kind) {
        fs::remove_all(Rtl::ToPath(dir_.Path() + u"set"));
        fs::remove_all(Rtl::ToPath(dir_.Path() + u"other"));
        ASSERT_EQ(MakeSet("other", otherData_, 0), kChunks);
        ASSERT_EQ(MakeSet("set", data_, m), kChunks);
        const auto& [startName, start] = starts[row++ % starts.size()];
        std::string label = "m=" + std::to_string(m) + " kind " + std::to_string(kind) + " from " + startName + " bad";
        for (size_t i = 0; i < bad.size(); ++i) {
          const auto harm = static_cast<Harm>((kind + static_cast<int>(i)) % 3);
          HarmChunk(bad[i], harm);
          label += " " + std::to_string(bad[i]) + ":" + std::to_string(static_cast<int>(harm));
        }
        // Recovery chunks not needed may be gone too.
        for (int r = static_cast<int>(bad.size()) + 1; r <= m && kind == 2; ++r)
          fs::remove(Rtl::ToPath(Recovery("set", r, m)));
        const Rtl::String from = startName == "recovery 1" ? Recovery("set", 1, m) : start;
        const Outcome o = Restore(false, true, from);
        ASSERT_TRUE(o.ok) << label << ": " << o.problem;
        EXPECT_TRUE(Restored() == data_) << label;
        EXPECT_EQ(o.rebuiltEvents, std::vector<int32_t>(bad.begin(), bad.end())) << label;
        ASSERT_EQ(o.rebuilt.size(), bad.size()) << label;
        for (size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(o.rebuilt[i], Chunk("set", bad[i])) << label;
      }
    }
  }
}

TEST_F(ChunkerRecovery, TheDataChunksAreThoseOfASetWithoutRecoveryAndRestoreWithoutThem) {
  ASSERT_EQ(MakeSet("plain", data_, 0), kChunks);
  ASSERT_EQ(MakeSet("set", data_, 2), kChunks);
  for (int k = 1; k <= kChunks; ++k)
    EXPECT_TRUE(ReadAll(Chunk("plain", k)) == ReadAll(Chunk("set", k))) << "chunk " << k;
  EXPECT_EQ(
      fs::file_size(Rtl::ToPath(Recovery("set", 2, 2))),
      static_cast<uintmax_t>(file_chunker::recovery::HeaderSize + kChunkSize + file_chunker::recovery::TrailerSize));
  // No chunk mask matches a recovery chunk.
  for (const std::string& name : NamesIn(dir_.Path() + u"set")) {
    EXPECT_FALSE(name.starts_with("recovery") && name.ends_with(".tmp")) << name;
  }
  for (int r = 1; r <= 2; ++r) fs::remove(Rtl::ToPath(Recovery("set", r, 2)));
  const Outcome o = Restore();
  EXPECT_TRUE(o.ok) << o.problem;
  EXPECT_TRUE(Restored() == data_);
  EXPECT_TRUE(o.rebuilt.empty());
}

TEST_F(ChunkerRecovery, MoreBadChunksThanRecoveryChunksAreRefusedNamingEach) {
  ASSERT_EQ(MakeSet("other", otherData_, 0), kChunks);
  ASSERT_EQ(MakeSet("set", data_, 2), kChunks);
  HarmChunk(2, Harm::Lost);
  HarmChunk(4, Harm::Damaged);
  HarmChunk(5, Harm::Foreign);
  const Outcome o = Restore();
  EXPECT_FALSE(o.ok);
  for (int k : {2, 4, 5}) EXPECT_NE(o.problem.find(Rtl::ToUtf8(Chunk("set", k))), std::string::npos) << o.problem;
  EXPECT_EQ(o.problem.find(Rtl::ToUtf8(Chunk("set", 3))), std::string::npos) << o.problem;
  EXPECT_NE(o.problem.find("3 recovery chunks needed to rebuild them, found 2"), std::string::npos) << o.problem;
  EXPECT_TRUE(o.rebuiltEvents.empty());
  EXPECT_TRUE(NamesIn(dir_.Path() + u"out").empty());
}

// A damaged recovery chunk, or one of an earlier writing of the same names,
// counts for nothing.
TEST_F(ChunkerRecovery, RecoveryChunksOfAnotherWritingOrDamagedAreNotUsed) {
  ASSERT_EQ(MakeSet("set", otherData_, 2), kChunks);
  const std::string earlier = ReadAll(Recovery("set", 1, 2));
  ASSERT_EQ(MakeSet("set", data_, 2), kChunks);
  dir_.Write("set/" + Rtl::ToUtf8(Rtl::ExtractFileName(Recovery("set", 1, 2))), earlier);
  FlipByte(Recovery("set", 2, 2), 100);
  HarmChunk(3, Harm::Lost);
  const Outcome o = Restore();
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.problem.find("1 recovery chunks needed to rebuild them, found 0"), std::string::npos) << o.problem;
}

// Without being asked, the set stays as it was: a rebuilt chunk lives only
// for the restore. Repairing puts it back under its name.
TEST_F(ChunkerRecovery, RepairPutsRebuiltChunksBackOtherwiseTheSetStaysAsItIs) {
  ASSERT_EQ(MakeSet("set", data_, 2), kChunks);
  const std::string chunk2 = ReadAll(Chunk("set", 2)), chunk4 = ReadAll(Chunk("set", 4));
  HarmChunk(2, Harm::Lost);
  HarmChunk(4, Harm::Damaged);
  const std::string damaged4 = ReadAll(Chunk("set", 4));
  const std::set<std::string> before = NamesIn(dir_.Path() + u"set");
  ASSERT_TRUE(Restore(false).ok);
  EXPECT_EQ(NamesIn(dir_.Path() + u"set"), before);
  EXPECT_TRUE(ReadAll(Chunk("set", 4)) == damaged4);
  EXPECT_EQ(NamesIn(dir_.Path() + u"out"), std::set<std::string>{"doc.bin"});

  const Outcome o = Restore(true);
  ASSERT_TRUE(o.ok) << o.problem;
  EXPECT_TRUE(Restored() == data_);
  EXPECT_TRUE(ReadAll(Chunk("set", 2)) == chunk2);
  EXPECT_TRUE(ReadAll(Chunk("set", 4)) == chunk4);
  EXPECT_TRUE(Restore(false).rebuilt.empty()) << "the repaired set still needed rebuilding";
}

TEST_F(ChunkerRecovery, LinksAtRecoveryNamesAreReplacedNeverFollowedAndOtherFilesKept) {
  const Rtl::String outside = dir_.Write("outside.bin", "not to be written");
  fs::create_directories(Rtl::ToPath(dir_.Path() + u"set"));
  for (int r = 1; r <= 2; ++r) fs::create_symlink(Rtl::ToPath(outside), Rtl::ToPath(Recovery("set", r, 2)));
  ASSERT_EQ(MakeSet("set", data_, 2), kChunks);
  EXPECT_EQ(ReadAll(outside), "not to be written");
  for (int r = 1; r <= 2; ++r) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Rtl::ToPath(Recovery("set", r, 2)))));
  HarmChunk(3, Harm::Lost);
  EXPECT_TRUE(Restore().ok);

  // A file of another kind at a recovery name stops the set before any chunk is written.
  fs::remove_all(Rtl::ToPath(dir_.Path() + u"set"));
  dir_.Write("set/" + Rtl::ToUtf8(Rtl::ExtractFileName(Recovery("set", 2, 2))), "someone's notes");
  EXPECT_THROW(MakeSet("set", data_, 2), Rtl::EFCreateError);
  EXPECT_EQ(NamesIn(dir_.Path() + u"set").size(), 1u);
}

// Each recovery chunk has a line of its own after the chunks': its number,
// the count, its size and the CRC-32 it ends with; a restore uses only those.
TEST_F(ChunkerRecovery, TheManifestListsEachRecoveryChunkWithItsChecksum) {
  ASSERT_EQ(MakeSet("set", data_, 2), kChunks);
  const std::string text = ReadAll(file_chunker::manifest::ManifestName(dir_.Path() + u"set", kChunks));
  for (int r = 1; r <= 2; ++r) {
    const std::string chunk = ReadAll(Recovery("set", r, 2));
    uint32_t crc = 0;
    for (int i = 0; i < 4; ++i) crc |= uint32_t{static_cast<uint8_t>(chunk[chunk.size() - 4 + i])} << (8 * i);
    char line[64];
    std::snprintf(line, sizeof line, "\nrecovery %d of 2 %zu %08x\n", r, chunk.size(), crc);
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
  EXPECT_LT(text.find("\nchunk 5 "), text.find("\nrecovery 1 of 2 "));
  const auto m = file_chunker::manifest::Parse(text);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->RecoveryChunks, 2);
  EXPECT_EQ(m->RecoveryFiles.size(), 2u);
  EXPECT_EQ(file_chunker::manifest::Format(*m), text);

  // A recovery chunk whose bytes hold together but are not the ones listed
  // counts for nothing.
  auto listed = *m;
  listed.RecoveryFiles[0].Crc ^= 1;
  listed.RecoveryFiles[1].Crc ^= 1;
  std::ofstream(Rtl::ToPath(file_chunker::manifest::ManifestName(dir_.Path() + u"set", kChunks)),
                std::ios::binary | std::ios::trunc)
      << file_chunker::manifest::Format(listed);
  HarmChunk(2, Harm::Lost);
  const Outcome o = Restore();
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.problem.find("1 recovery chunks needed to rebuild them, found 0"), std::string::npos) << o.problem;
}

// On disks the host changes, the recovery chunks are asked for after the
// last chunk, one disk number each, and their names are checked on that disk.
TEST_F(ChunkerRecovery, OnDisksTheHostChangesEachRecoveryChunkAsksForItsDisk) {
  const Rtl::String folder = dir_.Path() + u"set";
  fs::create_directories(Rtl::ToPath(folder));
  file_chunker::TFileChunker writer(nullptr);
  writer.SetSourcename(dir_.Write("src/doc.bin", data_));
  writer.SetChunkSize(kChunkSize);
  writer.SetRecoveryChunks(2);
  writer.SetDirCreating(folder);
  writer.SetWaitForNewDisk(true);
  std::vector<int32_t> asked;
  writer.OnNewDiskNeeded = [&](int32_t disk) { asked.push_back(disk); };
  // The second writing replaces the first set.
  const QxTest::MessageBoxRecorder boxes({}, Rtl::TModalResult::mrOk);
  ASSERT_EQ(writer.MakeChunkFiles(), kChunks);
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(boxes.requests.empty());
  HarmChunk(1, Harm::Damaged);
  HarmChunk(4, Harm::Lost);
  const Outcome o = Restore();
  ASSERT_TRUE(o.ok) << o.problem;
  EXPECT_TRUE(Restored() == data_);

  // The disk brought for recovery chunk 2 holds someone's file at its name.
  asked.clear();
  writer.OnNewDiskNeeded = [&](int32_t disk) {
    asked.push_back(disk);
    if (disk == kChunks + 2) dir_.Write("set/" + Rtl::ToUtf8(Rtl::ExtractFileName(Recovery("set", 2, 2))), "notes");
  };
  EXPECT_THROW(writer.MakeChunkFiles(), Rtl::EFCreateError);
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(ReadAll(Recovery("set", 2, 2)), "notes");
  // The set stands without it: the manifest lists the recovery chunk written.
  const auto m =
      file_chunker::manifest::Parse(ReadAll(file_chunker::manifest::ManifestName(dir_.Path() + u"set", kChunks)));
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->RecoveryFiles.size(), 1u);
  HarmChunk(3, Harm::Lost);
  const Outcome again = Restore();
  ASSERT_TRUE(again.ok) << again.problem;
  EXPECT_TRUE(Restored() == data_);
}

TEST_F(ChunkerRecovery, RefusesMoreSymbolsThanTheCodeTakesBeforeWritingAnything) {
  fs::create_directories(Rtl::ToPath(dir_.Path() + u"set"));
  EXPECT_THROW(MakeSet("set", data_, 251), Rtl::Exception);
  EXPECT_TRUE(NamesIn(dir_.Path() + u"set").empty());
  EXPECT_EQ(MakeSet("set", data_, 250), kChunks);
}

// Blocks of zeros are left as holes in the chunks; they still count in the parity.
TEST_F(ChunkerRecovery, SparseDataAndAShortLastChunkRebuild) {
  std::string data = PatternBytes(3 * 1024 * 1024 + 777, 3);
  std::fill(data.begin() + 1024 * 1024, data.begin() + 3 * 1024 * 1024, '\0');
  file_chunker::TFileChunker writer(nullptr);
  writer.SetSourcename(dir_.Write("src/doc.bin", data));
  writer.SetChunkSize(1536 * 1024);
  writer.SetRecoveryChunks(2);
  fs::create_directories(Rtl::ToPath(dir_.Path() + u"big"));
  writer.SetDirCreating(dir_.Path() + u"big");
  ASSERT_EQ(writer.MakeChunkFiles(), 3);
  fs::remove(Rtl::ToPath(dir_.Path() + u"big/chunk 2 of 3.tmp"));
  fs::remove(Rtl::ToPath(dir_.Path() + u"big/chunk 3 of 3.tmp"));
  file_chunker::TFileChunker c(nullptr);
  c.SetSourcename(dir_.Path() + u"big/chunk 1 of 3.tmp");
  fs::create_directories(Rtl::ToPath(dir_.Path() + u"out"));
  c.SetDirRestoring(dir_.Path() + u"out");
  const QxTest::MessageBoxRecorder boxes;
  ASSERT_TRUE(c.RestoreAllChunks()) << Rtl::ToUtf8(c.RestoreProblem());
  EXPECT_EQ(c.RebuiltChunks().size(), 2u);
  EXPECT_TRUE(Restored() == data);
}

// Stop from a yield of the rebuild ends it: nothing is rebuilt or joined,
// and nothing it wrote stays.
TEST_F(ChunkerRecovery, StopEndsARebuildAndLeavesNothing) {
  const std::string data = PatternBytes(3 * 1024 * 1024, 9);
  file_chunker::TFileChunker writer(nullptr);
  writer.SetSourcename(dir_.Write("src/doc.bin", data));
  writer.SetChunkSize(1536 * 1024);
  writer.SetRecoveryChunks(1);
  fs::create_directories(Rtl::ToPath(dir_.Path() + u"big"));
  writer.SetDirCreating(dir_.Path() + u"big");
  ASSERT_EQ(writer.MakeChunkFiles(), 3);
  fs::remove(Rtl::ToPath(dir_.Path() + u"big/chunk 2 of 3.tmp"));
  file_chunker::TFileChunker c(nullptr);
  c.SetSourcename(dir_.Path() + u"big/chunk 1 of 3.tmp");
  fs::create_directories(Rtl::ToPath(dir_.Path() + u"out"));
  c.SetDirRestoring(dir_.Path() + u"out");
  int rebuilt = 0, yields = 0, afterStop = 0;
  bool stopped = false;
  c.OnChunkRebuilt = [&](const Rtl::String&, int32_t, int32_t) { ++rebuilt; };
  // Stop yields too.
  const QxTest::YieldHookScope hook([&] {
    if (stopped) ++afterStop;
    else if (++yields == 2) {
      c.Stop();
      stopped = true;
    }
  });
  const QxTest::MessageBoxRecorder boxes;
  EXPECT_FALSE(c.RestoreAllChunks());
  EXPECT_EQ(Rtl::ToUtf8(c.RestoreProblem()), "stopped after chunk 0 of 3");
  EXPECT_EQ(rebuilt, 0);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(afterStop, 0) << "the rebuild went on after Stop";
  EXPECT_TRUE(NamesIn(dir_.Path() + u"out").empty());
  EXPECT_EQ(NamesIn(dir_.Path() + u"big").size(), 4u);
}

// A writer killed before its recovery chunks are in place leaves the set
// marked as being written; a restore killed while rebuilding leaves nothing
// the next one does not clear.
TEST_F(ChunkerRecovery, KilledRunsLeaveNoTornFileUnderARealName) {
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    file_chunker::TFileChunker w(nullptr);
    w.SetSourcename(dir_.Write("src/doc.bin", data_));
    w.SetChunkSize(kChunkSize);
    w.SetRecoveryChunks(2);
    fs::create_directories(Rtl::ToPath(dir_.Path() + u"set"));
    w.SetDirCreating(dir_.Path() + u"set");
    w.OnChunkMade = [](const Rtl::String&, int32_t number, int32_t outOf) {
      if (number == outOf) ::kill(::getpid(), SIGKILL);
    };
    w.MakeChunkFiles();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status));
  for (const std::string& name : NamesIn(dir_.Path() + u"set")) {
    EXPECT_FALSE(name.starts_with("recovery")) << name;
  }
  EXPECT_FALSE(Restore().ok) << "a half-written set was restored";

  ASSERT_EQ(MakeSet("set", data_, 2), kChunks);
  HarmChunk(2, Harm::Lost);
  fs::create_directories(Rtl::ToPath(dir_.Path() + u"out"));
  for (const bool repair : {false, true}) {
    const pid_t restorer = ::fork();
    ASSERT_GE(restorer, 0);
    if (restorer == 0) {
      file_chunker::TFileChunker c(nullptr);
      c.SetSourcename(Chunk("set", 1));
      c.SetDirRestoring(dir_.Path() + u"out");
      c.SetRepairChunks(repair);
      c.OnChunkRebuilt = [](const Rtl::String&, int32_t, int32_t) { ::kill(::getpid(), SIGKILL); };
      const QxTest::MessageBoxRecorder boxes;
      c.RestoreAllChunks();
      ::_exit(0);
    }
    ASSERT_EQ(::waitpid(restorer, &status, 0), restorer);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  EXPECT_TRUE(ReadAll(Chunk("set", 2)).size() == fs::file_size(Rtl::ToPath(Chunk("set", 3)))) << "a torn chunk 2";
  const Outcome o = Restore(false, false);
  ASSERT_TRUE(o.ok) << o.problem;
  EXPECT_TRUE(Restored() == data_);
  EXPECT_EQ(NamesIn(dir_.Path() + u"out"), std::set<std::string>{"doc.bin"});
  for (const std::string& name : NamesIn(dir_.Path() + u"set")) {
    EXPECT_EQ(name.find(".~"), std::string::npos) << name;
  }
}

// A sparse set of more than 4 GiB with two chunks lost, one of them the
// last and shorter one: rebuilt, and the chunks stay sparse.
TEST(ChunkerRecoveryLarge, SetOfMoreThanFourGigabytesWithTwoChunksLost) {
  TempDir dir;
  const std::string source = Rtl::ToUtf8(dir.Write("big.bin", ""));
  constexpr int64_t size = (int64_t{1} << 32) + (3 << 20) + 12345;
  ASSERT_EQ(::truncate(source.c_str(), size), 0);
  const struct {
    int64_t at;
    std::string bytes;
  } written[] = {
      {0, PatternBytes(100, 1)}, {(int64_t{1} << 31) - 50, PatternBytes(100, 2)}, {size - 1000, PatternBytes(1000, 4)}};
  for (const auto& w : written) {
    const int fd = ::open(source.c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, w.bytes.data(), w.bytes.size(), w.at), static_cast<ssize_t>(w.bytes.size()));
    ::close(fd);
  }
  const Rtl::String sets = dir.Path() + u"set", out = dir.Path() + u"out";
  ASSERT_TRUE(Rtl::ForceDirectories(sets) && Rtl::ForceDirectories(out));
  if (Rtl::DiskFree(sets) < (int64_t{1} << 30)) GTEST_SKIP() << "less than 1 GiB free beside the test's folder";

  file_chunker::TFileChunker writer(nullptr);
  writer.SetSourcename(Rtl::FromUtf8(source));
  writer.SetChunkSize(64 << 20);
  writer.SetRecoveryChunks(2);
  writer.SetDirCreating(sets);
  ASSERT_EQ(writer.MakeChunkFiles(), 65);
  // Chunk 33 holds the data at the 2^31 mark; chunk 65 the end.
  for (const int k : {33, 65}) fs::remove(Rtl::ToPath(sets + u"/chunk " + Rtl::IntToStr(k) + u" of 65.tmp"));

  file_chunker::TFileChunker restorer(nullptr);
  restorer.SetSourcename(sets + u"/chunk 1 of 65.tmp");
  restorer.SetDirRestoring(out);
  const QxTest::MessageBoxRecorder boxes;
  ASSERT_TRUE(restorer.RestoreAllChunks()) << Rtl::ToUtf8(restorer.RestoreProblem());
  EXPECT_EQ(restorer.RebuiltChunks().size(), 2u);
  const std::string restored = Rtl::ToUtf8(out + u"/big.bin");
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(restored)), size);
  for (const auto& w : written) {
    std::string bytes(w.bytes.size(), '\0');
    const int fd = ::open(restored.c_str(), O_RDONLY);
    ASSERT_EQ(::pread(fd, bytes.data(), bytes.size(), w.at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    EXPECT_TRUE(bytes == w.bytes) << w.at;
  }
  struct stat st {};
  ASSERT_EQ(::stat(Rtl::ToUtf8(sets + u"/recovery 1 of 2 for 65 chunks.qxrec").c_str(), &st), 0);
  EXPECT_LT(int64_t{st.st_blocks} * 512, int64_t{8} << 20) << "the parity of sparse data is not sparse";
}

}  // namespace
