// What copies of archive entries cost their volume beyond their bytes: whole
// blocks, an inode each, and the folders they need. The walk's budget, the
// volume's reserves and the prune of the cache count all of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "LoopVolume.h"
#include "MyFileHandling.h"
#include "SmallVolume.h"
#include "TempDir.h"
#include "iterator_test_util.h"
#include "iterator_zip_bytes.h"
#include "rtl/Paths.h"

using IteratorTest::TZipBytesEntry;
using IteratorTest::U8;
using IteratorTest::ZipBytes;

namespace {

namespace fs = std::filesystem;

constexpr int64_t MiB = int64_t{1} << 20;

// count entries of size bytes each, every one under its own chain of depth
// folders.
std::vector<TZipBytesEntry> Entries(int count, int64_t size, int depth) {
  std::vector<TZipBytesEntry> entries;
  for (int i = 0; i < count; ++i) {
    std::string name;
    for (int level = 0; level < depth; ++level) name += (level == 0 ? "c" + std::to_string(i) : "f") + "/";
    entries.push_back({name + "e" + std::to_string(i) + ".txt", std::string(static_cast<size_t>(size), 'x')});
  }
  return entries;
}

struct TUsage {
  int64_t inodes = 0;  // files and folders
  int64_t blockBytes = 0;
};

// What the archive folders of a cache hold (not the cache's index).
TUsage UsageBelow(const fs::path& cache) {
  TUsage usage;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st{};
    if (::lstat(it->path().c_str(), &st) != 0 || (it.depth() == 0 && !S_ISDIR(st.st_mode))) continue;
    ++usage.inodes;
    usage.blockBytes += static_cast<int64_t>(st.st_blocks) * 512;
  }
  return usage;
}

int64_t BlockOf(const fs::path& folder) {
  struct statvfs vfs{};
  return ::statvfs(folder.c_str(), &vfs) == 0 ? static_cast<int64_t>(vfs.f_frsize) : 4096;
}

class ZipVolume : public ::testing::Test {
protected:
  void SetUp() override {
    walker.ZipFreeSpaceReserve = 0;  // a twentieth of the volume
    walker.OnZipProblem = [this](Perusedir::TPeruseDir* w) { reasons.push_back(U8(w->LastZipProblem.Reason)); };
  }
  // Lists an archive of entries through the walker; returns how many were listed.
  int32_t List(const std::vector<TZipBytesEntry>& entries) {
    tmp.Write("head/pack.zip", ZipBytes(entries));
    Perusedir::TFolderful listing(tmp.File("head"));
    listing.FillList(&walker);
    return listing.fGetTotalFiles();
  }
  bool Refused(const std::string& why) const {
    for (const std::string& r : reasons)
      if (r.find(why) != std::string::npos) return true;
    return false;
  }

  QxTest::TempDir tmp;
  Perusedir::TPeruseDir walker{u"*.*", u"*.*", u"*.*", u"", u"", true, false, false, false};
  std::vector<std::string> reasons;
};

// On a large volume a twentieth is more than any walk needs left free: at
// most 2 GiB of it is kept, so a nearly full disk still lists archives while
// that much stays free, and refuses once less would.
TEST_F(ZipVolume, ALargeVolumeKeepsAtMostTwoGiBFree) {
  struct Case {
    const char* what;
    int64_t free;
    bool listed;
  };
  const Case cases[] = {{"2.5 GiB free of 64", 5 * 512 * MiB, true}, {"1.5 GiB free of 64", 3 * 512 * MiB, false}};
  for (const Case& c : cases) {
    QxTest::LoopVolume volume(Rtl::ToPath(tmp.File(c.what)), int64_t{64} << 30, c.free);
    if (!volume.Mounted()) GTEST_SKIP() << "cannot mount a large sparse volume: " << volume.Why();
    walker.ZipCacheFolder = Rtl::FromPath(volume.Point() / "cache");
    walker.ZipFreeSpaceReserve = 64 * MiB;
    reasons.clear();
    EXPECT_EQ(List({{"small.txt", "a few bytes"}}), c.listed ? 1 : 0) << c.what;
    EXPECT_EQ(Refused("Too little free space"), !c.listed) << c.what;
  }
}

// Empty entries, and entries under long folder chains, cost no bytes of data
// but an inode each: the walk stops while the volume still has its share of
// free inodes.
TEST_F(ZipVolume, ExtractionLeavesFreeInodes) {
  struct Case {
    const char* what;
    int count, depth;
  };
  const Case cases[] = {{"empty entries", 1000, 0}, {"folder chains", 40, 30}};
  for (const Case& c : cases) {
    QxTest::SmallVolume volume(Rtl::ToPath(tmp.File("volume")), "16m,nr_inodes=400");
    if (!volume.Mounted()) GTEST_SKIP() << "cannot mount a small volume: " << volume.Why();
    walker.ZipCacheFolder = tmp.File("volume/cache");
    walker.ZipFreeInodeReserve = 0;  // a twentieth of the volume's inodes: 20
    reasons.clear();
    const int32_t listed = List(Entries(c.count, 0, c.depth));
    struct statvfs vfs{};
    ASSERT_EQ(::statvfs(Rtl::ToUtf8(tmp.File("volume")).c_str(), &vfs), 0);
    EXPECT_GE(vfs.f_favail, 20u) << c.what;
    EXPECT_GT(listed, 0) << c.what;
    EXPECT_LT(listed, c.count) << c.what;
    EXPECT_TRUE(Refused("inodes")) << c.what;
  }
}

// The budget bounds what the copies really take: one-byte entries take a
// block each, empty ones an inode, and folder chains an inode and a block
// per folder.
TEST_F(ZipVolume, TheBudgetCountsBlocksInodesAndFolders) {
  struct Case {
    const char* what;
    int count;
    int64_t size;
    int depth;
  };
  const Case cases[] = {{"one-byte entries", 1000, 1, 0}, {"empty entries", 1000, 0, 0}, {"folder chains", 100, 0, 20}};
  for (const Case& c : cases) {
    const fs::path cache = Rtl::ToPath(tmp.File(std::string("cache ") + c.what));
    walker.ZipCacheFolder = Rtl::FromPath(cache);
    walker.ZipExtractionBudget = 1 * MiB;
    walker.ZipExtractedBytes = 0;
    reasons.clear();
    const int32_t listed = List(Entries(c.count, c.size, c.depth));
    const TUsage used = UsageBelow(cache);
    // Each inode takes at least a block of the volume's room for files.
    EXPECT_LE(used.blockBytes + used.inodes * BlockOf(cache), walker.ZipExtractionBudget) << c.what;
    EXPECT_LE(walker.ZipExtractedBytes, walker.ZipExtractionBudget) << c.what;
    EXPECT_GT(listed, 0) << c.what;
    EXPECT_TRUE(Refused("budget")) << c.what;
  }
}

// A folder of many empty copies that went unused for two hours.
void MakeFolderOfEmptyFiles(const fs::path& folder, int files, time_t lastUsed) {
  fs::create_directories(folder);
  for (int i = 0; i < files; ++i) std::fclose(std::fopen((folder / std::to_string(i)).c_str(), "wb"));
  const struct timespec times[2] = {{lastUsed, 0}, {lastUsed, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

TEST_F(ZipVolume, PruneCountsInodes) {
  const time_t twoHoursAgo = std::time(nullptr) - 2 * 3600;
  // Over the cache's bound by inodes alone.
  const fs::path cache = Rtl::ToPath(tmp.File("cache"));
  MakeFolderOfEmptyFiles(cache / "many empty", 500, twoHoursAgo);
  walker.ZipCacheMaxBytes = 1 * MiB;
  walker.PruneZipCache(Rtl::FromPath(cache));
  EXPECT_FALSE(fs::exists(cache / "many empty"));

  // Within the bound, on a volume short of free inodes: a walk frees them.
  QxTest::SmallVolume volume(Rtl::ToPath(tmp.File("volume")), "16m,nr_inodes=400");
  if (!volume.Mounted()) GTEST_SKIP() << "cannot mount a small volume: " << volume.Why();
  const fs::path small = Rtl::ToPath(tmp.File("volume/cache"));
  MakeFolderOfEmptyFiles(small / "many empty", 390, twoHoursAgo);
  walker.ZipCacheFolder = Rtl::FromPath(small);
  walker.ZipCacheMaxBytes = int64_t{1} << 30;
  walker.ZipFreeInodeReserve = 0;
  EXPECT_EQ(List({{"one.txt", "1"}}), 1);
  EXPECT_FALSE(fs::exists(small / "many empty"));
}

}  // namespace
