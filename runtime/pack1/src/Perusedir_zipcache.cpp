// Pruning the cache of extracted archives, so that it never grows without
// bound: one folder per archive version, whose time says when it was last
// used. What each folder costs comes from the cache's index, so a prune
// measures only folders the index does not know; and a walk prunes only once
// in a while, or when the cache or its volume is over a bound.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "Perusedir.h"
#include "Perusedir_zipindex.h"
#include "Perusedir_zipspace.h"
#include "rtl/Paths.h"
#include "rtl/SiblingFile.h"
#include "rtl/String.h"

namespace Perusedir {

namespace {

namespace fs = std::filesystem;

// A prune that the cache's size or volume calls for waits this long after
// the last one, so that a cache nothing can be removed from is not pruned by
// every walk.
constexpr time_t kMinSecondsBetweenPrunes = 60;
// Keeps the sum of forged figures from overflowing.
constexpr int64_t kMaxTotal = int64_t{1} << 62;

// A part file "<name>.~<pid>-<n>" whose process no longer exists: what a
// killed walk left behind.
bool IsOrphanedPart(const std::string& name) {
  std::string entry;
  return Rtl::IsOrphanedSibling(name, entry);
}

// What folder and everything below it costs on disk; orphaned part files are
// removed instead.
int64_t MeasureFolder(const fs::path& folder, int64_t block) {
  struct stat top{};
  int64_t bytes = ::lstat(folder.c_str(), &top) == 0 ? CostOnDisk(top, block) : 0;
  std::vector<fs::path> orphans;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    struct stat st{};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode) && IsOrphanedPart(it->path().filename().string())) orphans.push_back(it->path());
    else bytes += CostOnDisk(st, block);
  }
  for (const fs::path& p : orphans) fs::remove(p, ec);
  return bytes;
}

struct TArchiveFolder {
  std::string Name;
  time_t LastUsed;
  int64_t Bytes;
  pid_t Writer;  // a live process extracting into it, or 0
};

bool LacksReserve(const String& cacheFolder, int64_t byteReserve, int64_t inodeReserve) {
  TVolumeRoom room;
  return MeasureRoom(cacheFolder, byteReserve, inodeReserve, room) && (room.Bytes < 0 || room.Inodes < 0);
}

}  // namespace

void TPeruseDir::PruneZipCacheIfDue(const String& cacheFolder) {
  const time_t now = std::time(nullptr);
  TZipCacheIndex index;
  bool due =
      !index.ReadHeader(Rtl::ToUtf8(cacheFolder)) || now < index.Pruned || now - index.Pruned >= ZipCachePruneInterval;
  if (!due && now - index.Pruned >= kMinSecondsBetweenPrunes)
    due = index.Total > ZipCacheMaxBytes || LacksReserve(cacheFolder, ZipFreeSpaceReserve, ZipFreeInodeReserve);
  if (due) PruneZipCache(cacheFolder);
}

void TPeruseDir::PruneZipCache(const String& cacheFolder) {
  const std::string cache = Rtl::ToUtf8(Rtl::IncludeTrailingPathDelimiter(cacheFolder));
  // Another walk pruning right now does this walk's work.
  TZipCacheLock lock(cache, 0);
  if (!lock.Held()) return;
  const time_t now = std::time(nullptr);
  // Something else at the index's name would make every walk measure the
  // whole cache; the name is the cache's own.
  const std::string indexPath = cache + kZipCacheIndexName;
  struct stat indexStat{};
  if (::lstat(indexPath.c_str(), &indexStat) == 0 && !S_ISREG(indexStat.st_mode) && !S_ISLNK(indexStat.st_mode)) {
    std::error_code ignored;
    fs::remove_all(indexPath, ignored);
  }
  TZipCacheIndex index;
  const bool known = index.Read(cache);
  const bool measureAll = !known || now < index.Measured || now - index.Measured >= ZipCacheMeasureInterval;
  TVolumeRoom room;
  MeasureRoom(cacheFolder, 0, 0, room);

  // The folders are the truth: the index only says what the ones it knows cost.
  std::vector<TArchiveFolder> folders;
  int64_t total = 0;
  if (DIR* dir = ::opendir(cache.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == ".." || name == kZipCacheIndexName) continue;
      struct stat st{};
      if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISREG(st.st_mode) && IsOrphanedPart(name)) ::unlinkat(::dirfd(dir), e->d_name, 0);  // of the index
      if (!S_ISDIR(st.st_mode)) continue;
      TArchiveFolder folder{name, st.st_mtime, -1, 0};
      auto at = index.Folders.find(name);
      if (at != index.Folders.end()) {
        if (ProcessIsAlive(at->second.Writer)) folder.Writer = at->second.Writer;
        // A writer that is gone may have left part files and uncounted copies.
        if (!measureAll && (folder.Writer != 0 || at->second.Writer == 0)) folder.Bytes = at->second.Bytes;
      }
      if (folder.Bytes < 0) folder.Bytes = MeasureFolder(cache + name, room.Block);
      total = std::min(kMaxTotal, total + folder.Bytes);
      folders.push_back(std::move(folder));
    }
    ::closedir(dir);
  }

  // Oldest first: what has gone longest unused goes first.
  std::sort(folders.begin(), folders.end(),
            [](const TArchiveFolder& a, const TArchiveFolder& b) { return a.LastUsed < b.LastUsed; });
  std::vector<bool> removed(folders.size(), false);
  for (size_t i = 0; i < folders.size(); ++i) {
    const TArchiveFolder& f = folders[i];
    const int64_t unused = static_cast<int64_t>(now - f.LastUsed);
    // A walk writing into a folder used it lately: a writer's mark alone,
    // which a forged index could set, keeps nothing.
    if (unused < ZipCacheInUseSeconds) continue;
    if (unused < ZipCacheMaxAge && total <= ZipCacheMaxBytes &&
        !LacksReserve(cacheFolder, ZipFreeSpaceReserve, ZipFreeInodeReserve))
      break;
    std::error_code removeError;
    fs::remove_all(cache + f.Name, removeError);
    if (!removeError) {
      total -= f.Bytes;
      removed[i] = true;
    }
  }

  TZipCacheIndex fresh;
  fresh.Pruned = now;
  fresh.Measured = measureAll ? now : index.Measured;
  for (size_t i = 0; i < folders.size(); ++i)
    if (!removed[i]) fresh.Folders[folders[i].Name] = {folders[i].Bytes, folders[i].Writer};
  fresh.SumTotal();
  fresh.Write(cache);
}

}  // namespace Perusedir
