// Pruning the cache of extracted archives, so that it never grows without
// bound: one folder per archive version, whose time says when it was last used.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "Perusedir.h"
#include "rtl/SiblingFile.h"
#include "rtl/String.h"

namespace Perusedir {

namespace {

namespace fs = std::filesystem;

// A part file "<name>.~<pid>-<n>" whose process no longer exists: what a
// killed walk left behind.
bool IsOrphanedPart(const std::string& name) {
  std::string entry;
  return Rtl::IsOrphanedSibling(name, entry);
}

// Bytes of the files below folder; orphaned part files are removed instead.
int64_t FolderBytes(const fs::path& folder) {
  int64_t bytes = 0;
  std::vector<fs::path> orphans;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    struct stat st{};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (IsOrphanedPart(it->path().filename().string()))
      orphans.push_back(it->path());
    else
      bytes += static_cast<int64_t>(st.st_size);
  }
  for (const fs::path& p : orphans) fs::remove(p, ec);
  return bytes;
}

struct TArchiveFolder {
  fs::path Path;
  time_t LastUsed;
  int64_t Bytes;
};

}  // namespace

void TPeruseDir::PruneZipCache(const String& cacheFolder) {
  const time_t now = std::time(nullptr);
  std::vector<TArchiveFolder> folders;
  int64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(Rtl::ToPath(cacheFolder), ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st{};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    folders.push_back({it->path(), st.st_mtime, FolderBytes(it->path())});
    total += folders.back().Bytes;
  }
  // Oldest first: what has gone longest unused goes first.
  std::sort(folders.begin(), folders.end(), [](const TArchiveFolder& a, const TArchiveFolder& b) { return a.LastUsed < b.LastUsed; });
  for (const TArchiveFolder& f : folders) {
    const int64_t unused = static_cast<int64_t>(now - f.LastUsed);
    if (unused < ZipCacheInUseSeconds) continue;
    if (unused < ZipCacheMaxAge && total <= ZipCacheMaxBytes) break;
    std::error_code removeError;
    fs::remove_all(f.Path, removeError);
    if (!removeError) total -= f.Bytes;
  }
}

}  // namespace Perusedir
