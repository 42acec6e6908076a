// The index of the cache of extracted archives: a walk prunes only once in
// a while, a prune trusts what the index says a folder costs, and a missing,
// damaged or forged index is only rebuilt, never followed outside the cache.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GoneProcess.h"
#include "MyFileHandling.h"
#include "TempDir.h"
#include "iterator_test_util.h"
#include "iterator_zip_bytes.h"
#include "rtl/Paths.h"

using IteratorTest::ZipBytes;

namespace {

namespace fs = std::filesystem;

constexpr time_t kHour = 3600, kDay = 24 * kHour;
constexpr const char* kSignature = "qx zip cache index 1";

void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An archive folder holding bytes in one copy, last used age seconds ago.
void MakeFolder(const fs::path& folder, int64_t bytes, time_t age) {
  WriteFile(folder / "copy.txt", std::string(static_cast<size_t>(bytes), 'x'));
  const time_t at = std::time(nullptr) - age;
  const struct timespec times[2] = {{at, 0}, {at, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// The figure the index gives folder ("<name> <bytes> <writer>"), or "".
std::string IndexedBytes(const fs::path& cache, const std::string& folder) {
  std::istringstream lines(ReadFile(cache / "index"));
  std::string line;
  const std::string start = folder + " ";
  while (std::getline(lines, line))
    if (line.rfind(start, 0) == 0) return line.substr(start.size(), line.find(' ', start.size()) - start.size());
  return "";
}

class ZipIndex : public ::testing::Test {
protected:
  fs::path Cache() const { return Rtl::ToPath(tmp.File("cache")); }
  // A walk over one small archive with a walker of its own.
  void Walk(int64_t pruneInterval = 3600) {
    tmp.Write("head/pack.zip", ZipBytes({{"one.txt", "1"}}));
    Perusedir::TPeruseDir walker(u"*.*", u"*.*", u"*.*", u"", u"", true, false, false, false);
    walker.ZipCacheFolder = tmp.File("cache");
    walker.ZipCachePruneInterval = pruneInterval;
    walker.ZipFreeSpaceReserve = 0;
    walker.ZipFreeInodeReserve = 0;
    Perusedir::TFolderful listing(tmp.File("head"));
    listing.FillList(&walker);
    EXPECT_EQ(listing.fGetTotalFiles(), 1);
  }

  QxTest::TempDir tmp;
};

TEST_F(ZipIndex, AWalkPrunesOnlyOnceInAWhile) {
  Walk();  // prunes: there is no index yet
  MakeFolder(Cache() / "stale", 10, 30 * kDay);
  Walk();
  EXPECT_TRUE(fs::exists(Cache() / "stale"));
  Walk(0);
  EXPECT_FALSE(fs::exists(Cache() / "stale"));
}

// What a walk adds is in the index once the walk is over, so that the next
// walk sees the cache's bound passed without measuring anything.
TEST_F(ZipIndex, AWalkRecordsWhatItAdded) {
  Walk();
  tmp.Write("head/pack.zip", ZipBytes({{"big.txt", std::string(300 * 1024, 'b')}}));
  {
    Perusedir::TPeruseDir walker(u"*.*", u"*.*", u"*.*", u"", u"", true, false, false, false);
    walker.ZipCacheFolder = tmp.File("cache");
    Perusedir::TFolderful listing(tmp.File("head"));
    listing.FillList(&walker);
    ASSERT_EQ(listing.fGetTotalFiles(), 1);
  }
  const std::string index = ReadFile(Cache() / "index");
  const size_t total = index.find(" total ");
  ASSERT_NE(total, std::string::npos) << index;
  EXPECT_GE(std::atoll(index.c_str() + total + 7), 300 * 1024) << index;
}

// A folder the index knows is not measured again until the measure is due,
// and one whose writer is gone is measured, its part files removed.
TEST_F(ZipIndex, APruneTrustsTheIndexForWhatItKnows) {
  constexpr int64_t kBig = 256 * 1024;
  struct Case {
    const char* what;
    std::string line;  // of the folder "grown"
    time_t age;
    int64_t measureInterval;
    bool kept;
  };
  const pid_t gone = QxTest::APidThatIsGone();
  const Case cases[] = {
      {"known", "grown 4096 0", 2 * kHour, 7 * kDay, true},
      {"known, measure due", "grown 4096 0", 2 * kHour, 0, false},
      {"its writer gone", "grown 4096 " + std::to_string(gone), 2 * kHour, 7 * kDay, false},
      {"a writer's mark on an old folder", "grown 4096 1", 8 * kDay, 7 * kDay, false},
  };
  for (const Case& c : cases) {
    fs::remove_all(Cache());
    WriteFile(Cache() / "grown" / ("cut.txt.~" + std::to_string(gone) + "-0"), "left by a killed walk");
    MakeFolder(Cache() / "grown", kBig, c.age);
    const time_t now = std::time(nullptr);
    WriteFile(Cache() / "index", std::string(kSignature) + "\npruned " + std::to_string(now) + " measured " +
                                     std::to_string(now) + " total 4096\n" + c.line + "\n");
    Perusedir::TPeruseDir walker(u"*.*", u"*.*", u"*.*", u"", u"", true, false, false, false);
    walker.ZipCacheMaxBytes = kBig / 2;
    walker.ZipFreeSpaceReserve = 0;
    walker.ZipFreeInodeReserve = 0;
    walker.ZipCacheMeasureInterval = c.measureInterval;
    walker.PruneZipCache(Rtl::FromPath(Cache()));
    EXPECT_EQ(fs::exists(Cache() / "grown"), c.kept) << c.what;
    EXPECT_EQ(fs::exists(Cache() / "grown" / ("cut.txt.~" + std::to_string(gone) + "-0")),
              c.kept && c.line == "grown 4096 0")
        << c.what;
  }
}

TEST_F(ZipIndex, ADamagedOrForgedIndexIsRebuiltAndLeadsNowhereElse) {
  const fs::path outside = Rtl::ToPath(tmp.File("outside"));
  const std::string header = std::string(kSignature) + "\npruned 0 measured 0 total 0\n";
  struct Case {
    const char* what;
    std::string index;  // "" for none
  };
  const Case cases[] = {
      {"missing", ""},
      {"garbage", std::string("\0\xff\x01qx zip\n\n\n", 12)},
      {"cut short", std::string(kSignature) + "\npruned 1"},
      {"a folder outside", header + "../outside 0 0\n"},
      {"an absolute folder", header + "/etc 0 0\n"},
      {"a path", header + "a/../../outside 0 0\n"},
      {"huge figures", header + "recent 99999999999999999999999 0\n"},
      {"negative figures", header + "recent -5 -1\n"},
      {"a long line", header + std::string(1 << 20, 'r') + " 0 0\n"},
      {"far too long", header + std::string(size_t{20} << 20, '\n')},
  };
  for (const Case& c : cases) {
    fs::remove_all(Cache());
    fs::remove_all(outside);
    WriteFile(outside / "keep.txt", "not the cache's");
    MakeFolder(Cache() / "recent", 10, 2 * kHour);
    MakeFolder(Cache() / "stale", 10, 30 * kDay);
    if (!c.index.empty()) WriteFile(Cache() / "index", c.index);
    Walk();
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "not the cache's") << c.what;
    EXPECT_TRUE(fs::exists(Cache() / "recent")) << c.what;
    EXPECT_FALSE(fs::exists(Cache() / "stale")) << c.what;
    // Rebuilt with what the folders hold.
    EXPECT_EQ(ReadFile(Cache() / "index").rfind(kSignature, 0), 0u) << c.what;
    EXPECT_GE(std::atoll(IndexedBytes(Cache(), "recent").c_str()), 10) << c.what;
  }
}

// What is not a regular file at the index's name is neither read through
// nor waited on but replaced, and a link there is never followed.
TEST_F(ZipIndex, AnIndexThatIsNoFileIsReplaced) {
  const fs::path outside = Rtl::ToPath(tmp.File("outside"));
  struct Case {
    const char* what;
    void (*plant)(const fs::path& index, const fs::path& outside);
  };
  const Case cases[] = {
      {"a link", [](const fs::path& index, const fs::path& out) { fs::create_symlink(out / "keep.txt", index); }},
      {"a fifo", [](const fs::path& index, const fs::path&) { ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& index, const fs::path&) { fs::create_directories(index); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(Cache());
    fs::remove_all(outside);
    WriteFile(outside / "keep.txt", "not the cache's");
    MakeFolder(Cache() / "stale", 10, 30 * kDay);
    c.plant(Cache() / "index", outside);
    Walk();
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "not the cache's") << c.what;
    EXPECT_FALSE(fs::exists(Cache() / "stale")) << c.what;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Cache() / "index"))) << c.what;
    EXPECT_EQ(ReadFile(Cache() / "index").rfind(kSignature, 0), 0u) << c.what;
  }
}

}  // namespace
