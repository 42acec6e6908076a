// What extracting archives may cost: the walk's budget, the free space of
// the cache's volume, the prune of the cache, and walks side by side.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "GoneProcess.h"
#include "MyFileHandling.h"
#include "SmallVolume.h"
#include "TempDir.h"
#include "iterator_test_util.h"
#include "iterator_zip_bytes.h"
#include "zip_test_temp.h"
#include "rtl/Paths.h"

using IteratorTest::U8;
using IteratorTest::ZipBytes;
using Rtl::String;

namespace {

namespace fs = std::filesystem;

// Extracts generated archives into a cache folder and checks both what a listing shows and what is
// left on disk afterwards. The ZipLimits tests work on TPeruseDir directly: List writes an
// archive, lists its folder and returns the names, while refusals gather in problems through a
// handler. The prune tests build cache folders of a known age and size and call the prune
// themselves, except for one that relies on a listing to start it. The last fixture goes through
// the iterator, whose cache lies under a redirected temporary folder, and ends with several
// processes sharing that cache.
constexpr int64_t MiB = int64_t{1} << 20;

// Files below folder whose names are part files ("<name>.~<pid>-<n>").
std::vector<std::string> PartFiles(const fs::path& folder) {
  // The iterator is given an error code, so a folder that does not exist yields an empty list
  // instead of an exception. An error on the way ends the search with what was found so far.
  std::vector<std::string> parts;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().find(".~") != std::string::npos) parts.push_back(it->path().string());
  return parts;
}

// The copies in the cache folder (regular files in its archive folders, not
// its index) with their sizes, by file name.
std::vector<std::pair<std::string, int64_t>> FilesIn(const fs::path& folder) {
  std::vector<std::pair<std::string, int64_t>> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it.depth() > 0 && it->is_regular_file())
      files.push_back({it->path().filename().string(), static_cast<int64_t>(it->file_size())});
  // Directory order is not fixed, so the pairs are sorted before a test compares them with a
  // literal list.
  std::sort(files.begin(), files.end());
  return files;
}

// A walker that extracts into a cache folder of the test's own.
class ZipLimits : public ::testing::Test {
protected:
  // cache() is virtual and called here rather than in a constructor, so the override of a derived
  // fixture takes effect.
  void SetUp() override {
    walker.ZipCacheFolder = cache();
    walker.OnZipProblem = [this](Perusedir::TPeruseDir* w) {
      problems.push_back({U8(w->LastZipProblem.EntryName), U8(w->LastZipProblem.Reason)});
    };
  }
  // The archive is always written under the same name, so a second call replaces the first
  // archive. The listing is freed on return; the extracted copies stay in the cache, where the
  // tests look for them.
  std::vector<std::string> List(const std::string& zipBytes) {
    tmp.Write("head/pack.zip", zipBytes);
    Perusedir::TFolderful listing(tmp.File("head"));
    listing.FillList(&walker);
    std::vector<std::string> names;
    for (int32_t j = 0; j < listing.fGetTotalFiles(); ++j) names.push_back(U8(listing.fGetAShortName(j)));
    return names;
  }
  std::vector<std::string> RefusedEntries() const {
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(p.first);
    return out;
  }
  virtual String cache() { return tmp.File("cache"); }

  QxTest::TempDir tmp;
  Perusedir::TPeruseDir walker{u"*.*", u"*.*", u"*.*", u"", u"", true, false, false, false};
  std::vector<std::pair<std::string, std::string>> problems;  // entry, reason
};

TEST_F(ZipLimits, TheWalksBudgetBoundsWhatIsWritten) {
  // a.txt and b.txt take 4 of the 5 MiB. c.txt declares 2 more and is refused for that; liar.txt
  // declares only 3000 bytes, which would fit into the remaining 1 MiB, but unpacks to 3 MiB, so
  // it must be stopped by the bytes it really produces.
  walker.ZipExtractionBudget = 5 * MiB;
  // A small archive of large entries, one of which declares a thousandth of
  // what it unpacks to.
  std::string bomb = ZipBytes({{"a.txt", "", 0100644, -1, 2 * MiB},
                               {"b.txt", "", 0100644, -1, 2 * MiB},
                               {"c.txt", "", 0100644, -1, 2 * MiB},
                               {"liar.txt", "", 0100644, 3000, 3 * MiB}});
  // Makes sure the archive really is small, so that a limit based on its size on disk could not
  // have caught the 9 MiB inside.
  ASSERT_LT(bomb.size(), 64u * 1024);
  EXPECT_EQ(List(bomb), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(RefusedEntries(), (std::vector<std::string>{"c.txt", "liar.txt"}));
  EXPECT_NE(problems[0].second.find("budget"), std::string::npos) << problems[0].second;
  EXPECT_LE(walker.ZipExtractedBytes, walker.ZipExtractionBudget);
  // Nothing of the refused entries is left behind.
  EXPECT_EQ(FilesIn(Rtl::ToPath(cache())),
            (std::vector<std::pair<std::string, int64_t>>{{"a.txt", 2 * MiB}, {"b.txt", 2 * MiB}}));
  EXPECT_TRUE(PartFiles(Rtl::ToPath(cache())).empty());

  // Copies already in the cache cost nothing of a later walk's budget.
  Perusedir::TPeruseDir again(u"*.*", u"*.*", u"*.*", u"", u"", true, false, false, false);
  again.ZipCacheFolder = cache();
  // With a budget of 0 nothing can be unpacked, so the two files listed must be the copies left by
  // the first walk. The other two entries are refused again.
  again.ZipExtractionBudget = 0;
  Perusedir::TFolderful listing(tmp.File("head"));
  listing.FillList(&again);
  EXPECT_EQ(listing.fGetTotalFiles(), 2);
}

TEST_F(ZipLimits, AnExtractionLeavesTheReserveFree) {
  struct statvfs vfs{};
  ASSERT_EQ(::statvfs(Rtl::ToUtf8(tmp.Path()).c_str(), &vfs), 0);
  // The reserve is the size of the whole volume, which free space cannot exceed once anything is
  // written, so even entries of one and two bytes are refused whatever the machine has free.
  walker.ZipFreeSpaceReserve = static_cast<int64_t>(vfs.f_blocks) * static_cast<int64_t>(vfs.f_frsize);
  EXPECT_TRUE(List(ZipBytes({{"one.txt", "1"}, {"two.txt", "22"}})).empty());
  EXPECT_EQ(RefusedEntries(), (std::vector<std::string>{"one.txt", "two.txt"}));
  EXPECT_NE(problems[0].second.find("free space"), std::string::npos) << problems[0].second;
  EXPECT_TRUE(FilesIn(Rtl::ToPath(cache())).empty());
}

class ZipOnASmallVolume : public ZipLimits {
protected:
  String cache() override { return tmp.File("volume/cache"); }
};

TEST_F(ZipOnASmallVolume, NeverFillsIt) {
  // Mounted over the folder that holds this fixture's cache, so extraction meets a real limit.
  // Mounting may need rights the test run lacks, and then the test is skipped.
  QxTest::SmallVolume volume(Rtl::ToPath(tmp.File("volume")), "16m");
  if (!volume.Mounted()) GTEST_SKIP() << "cannot mount a small volume: " << volume.Why();
  // big.txt takes 10 of the 16 MiB, so second.txt no longer fits. liar.txt declares 1000 bytes but
  // unpacks to 8 MiB, more than is left above the reserve. small.txt after them shows that a
  // refusal does not end the work on the archive.
  walker.ZipFreeSpaceReserve = 1 * MiB;
  EXPECT_EQ(List(ZipBytes({{"big.txt", "", 0100644, -1, 10 * MiB},
                           {"second.txt", "", 0100644, -1, 10 * MiB},
                           {"liar.txt", "", 0100644, 1000, 8 * MiB},
                           {"small.txt", "fits"}})),
            (std::vector<std::string>{"big.txt", "small.txt"}));
  EXPECT_EQ(RefusedEntries(), (std::vector<std::string>{"second.txt", "liar.txt"}));
  EXPECT_GE(static_cast<int64_t>(fs::space(Rtl::ToPath(tmp.File("volume"))).available), 1 * MiB);
  EXPECT_TRUE(PartFiles(Rtl::ToPath(cache())).empty());
}

// ---- the prune ----

void MakeFolder(const fs::path& folder, int64_t bytes, time_t lastUsed) {
  fs::create_directories(folder / "sub");
  std::FILE* f = std::fopen((folder / "sub" / "data").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::string block(static_cast<size_t>(bytes), 'x');
  std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
  // The times are set last because creating sub inside the folder changes its modification time.
  // The data lies one level down, so a prune has to count sizes below the folder itself.
  const struct timespec times[2] = {{lastUsed, 0}, {lastUsed, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

TEST_F(ZipLimits, PruneRemovesWhatWentUnusedThenTheLeastRecentlyUsed) {
  const time_t now = std::time(nullptr);
  const time_t hour = 3600, day = 24 * hour;
  struct Folder {
    const char* name;
    time_t age;
    int64_t bytes;
  };
  // Sizes far above what a folder's blocks and inodes add to them.
  constexpr int64_t unit = 64 * 1024;
  // Without stale the folders hold 18 units. For a bound of 10, removing old leaves 12 and
  // removing mid leaves 8, so recent and in-use stay. For a bound of 0 recent goes too, since it
  // was last used two hours ago, but in-use was used 600 seconds ago, within the hour that
  // protects it.
  const Folder folders[] = {{"stale", 8 * day, 1 * unit},
                            {"old", 3 * day, 6 * unit},
                            {"mid", 2 * day, 4 * unit},
                            {"recent", 2 * hour, 3 * unit},
                            {"in-use", 600, 5 * unit}};
  struct Case {
    int64_t maxBytes;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {100 * unit, {"in-use", "mid", "old", "recent"}},  // only what went unused too long
      {10 * unit, {"in-use", "recent"}},                 // then the oldest, until the bound holds
      {0, {"in-use"}},                                   // a folder in use stays whatever the bound
  };
  for (const Case& c : cases) {
    const fs::path root = Rtl::ToPath(cache());
    // Each case starts from a freshly built cache, because the prune before it removed folders.
    fs::remove_all(root);
    for (const Folder& f : folders) MakeFolder(root / f.name, f.bytes, now - f.age);
    walker.ZipCacheMaxAge = 7 * day;
    walker.ZipCacheInUseSeconds = hour;
    walker.ZipCacheMaxBytes = c.maxBytes;
    walker.PruneZipCache(cache());
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(root))
      if (e.is_directory()) kept.push_back(e.path().filename().string());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, c.kept) << "bound " << c.maxBytes;
  }
}

TEST_F(ZipLimits, PruneRemovesPartFilesOfProcessesThatAreGone) {
  const fs::path folder = Rtl::ToPath(cache()) / "0123456789abcdef";
  // The folder counts as just used, so it is not removed as a whole and the prune has to decide
  // about the single files in it.
  MakeFolder(folder, 10, std::time(nullptr));
  // The process number in a part file's name tells whether its writer still runs. The number of a
  // process that has ended marks the file as left over, while this test's own number marks it as
  // still being written.
  const std::string gone = "a.txt.~" + std::to_string(QxTest::APidThatIsGone()) + "-0";
  const std::string alive = "b.txt.~" + std::to_string(::getpid()) + "-0";
  tmp.Write("cache/0123456789abcdef/" + gone, "cut short");
  tmp.Write("cache/0123456789abcdef/" + alive, "being written");
  walker.PruneZipCache(cache());
  EXPECT_FALSE(fs::exists(folder / gone));
  EXPECT_TRUE(fs::exists(folder / alive));
  EXPECT_TRUE(fs::exists(folder / "sub" / "data"));
}

TEST_F(ZipLimits, TheFirstArchiveOfAWalkPrunesTheCache) {
  // Thirty days is past the default age limit, which this test leaves unchanged. The prune is not
  // called here; listing the archive has to start it.
  MakeFolder(Rtl::ToPath(cache()) / "stale", 10, std::time(nullptr) - 30 * 24 * 3600);
  EXPECT_EQ(List(ZipBytes({{"one.txt", "1"}})), (std::vector<std::string>{"one.txt"}));
  EXPECT_FALSE(fs::exists(Rtl::ToPath(cache()) / "stale"));
}

// ---- the iterator ----

// The iterator extracts into the private cache under the temporary folder,
// which this fixture points into the test's own folder.
class IteratorZipCache : public ::testing::Test {
protected:
  // The folder name contains the user's number, so each user has a cache of their own.
  fs::path CacheRoot() const { return Rtl::ToPath(tmp.File("tmp/qx-zip-cache-" + std::to_string(::getuid()))); }

  QxTest::TempDir tmp;
  // Declared after tmp because its initialiser uses it; it is also destroyed first, which ends the
  // redirection before tmp goes.
  IteratorTest::TTempFolderRedirect redirect{Rtl::ToPath(tmp.File("tmp"))};
};

TEST_F(IteratorZipCache, TheBudgetIsTheIteratorsProperty) {
  tmp.Write("head/pack.zip", ZipBytes({{"a.txt", "", 0100644, -1, 2 * MiB}, {"b.txt", "", 0100644, -1, 2 * MiB}}));
  MyFileHandling::TFileAndDirIterator it(nullptr);
  EXPECT_EQ(it.ZipExtractionBudget(), Perusedir::kDefaultZipExtractionBudget);
  it.SetHeadDir(tmp.File("head"));
  // Room for one entry of 2 MiB but not for two: b.txt would bring the sum to 4 MiB. The total of
  // 1 and the refused name show that the property reaches the walker.
  it.SetZipExtractionBudget(3 * MiB);
  std::vector<std::string> refused;
  it.OnZipProblem = [&](Perusedir::TPeruseDir* w) { refused.push_back(U8(w->LastZipProblem.EntryName)); };
  it.IterateFindingFiles();
  EXPECT_EQ(it.TotalFiles(), 1);
  EXPECT_EQ(refused, (std::vector<std::string>{"b.txt"}));
}

// Walks in processes of their own, on one archive at once: each lists every
// entry whole, and no part file is left.
TEST_F(IteratorZipCache, WalksSideBySideEachListEveryEntry) {
  constexpr int kEntries = 4, kWalks = 8;
  constexpr int64_t kSize = 8 * MiB;
  std::vector<IteratorTest::TZipBytesEntry> entries;
  for (int i = 0; i < kEntries; ++i) entries.push_back({"e" + std::to_string(i) + ".txt", "", 0100644, -1, kSize});
  tmp.Write("head/pack.zip", ZipBytes(entries));

  std::vector<pid_t> walks;
  for (int w = 0; w < kWalks; ++w) {
    // Each child builds its own iterator, so the walks share nothing but the files on disk. It
    // leaves through _exit, which runs no destructors, so a child that finishes early does not
    // take down the fixture the others still use.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      MyFileHandling::TFileAndDirIterator it(nullptr);
      it.SetHeadDir(tmp.File("head"));
      bool sound = true;
      it.OnZipProblem = [&](Perusedir::TPeruseDir*) { sound = false; };
      it.IterateFindingFiles();
      it.OnProcessingAFile = [&](const String& full, Perusedir::TMySearchRec&) {
        // Checks the size on disk of each file handed out, so a copy that another process has only
        // partly written would be noticed.
        struct stat st{};
        sound = sound && ::stat(Rtl::ToUtf8(full).c_str(), &st) == 0 && st.st_size == kSize;
      };
      it.ProcessAllFilesFound();
      ::_exit(sound && it.TotalFiles() == kEntries ? 0 : 1);
    }
    walks.push_back(child);
  }
  int failed = 0;
  for (pid_t child : walks) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that was ended by a signal counts as failed too, not only one that returned 1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(PartFiles(CacheRoot()).empty());
  // Four files rather than 32: the eight walks end up with one shared copy of each entry.
  EXPECT_EQ(FilesIn(CacheRoot()).size(), static_cast<size_t>(kEntries));
}

}  // namespace
