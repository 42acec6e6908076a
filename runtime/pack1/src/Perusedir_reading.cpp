// Reading the entries of a folder being listed and looking them up.
#include "Perusedir_reading.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string_view>

namespace Perusedir {

namespace {

// Lists an open folder in two passes: the first keeps the names the walker accepts, the second
// looks each one up. Names and Candidates run in parallel by index, while Raw holds the original
// bytes for the lookup. A cancel flag, tested before each entry in both passes, ends the work
// early with a partial result.
bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

double Seconds(int64_t seconds, int64_t nanoseconds) {
  return static_cast<double>(seconds) + static_cast<double>(nanoseconds) / 1e9;
}

}  // namespace

// These file systems stamp changes with the kernel's clock, whose tick is at
// most 10 ms; others may keep whole seconds or two (FAT), or a server's clock.
double SettledSecondsOn(int folderFd) {
  constexpr long kExt = 0xEF53, kXfs = 0x58465342, kBtrfs = 0x9123683E, kTmpfs = 0x01021994;
  struct statfs fs {};
  if (::fstatfs(folderFd, &fs) != 0) return 3.0;
  const long type = static_cast<long>(fs.f_type);
  return type == kExt || type == kXfs || type == kBtrfs || type == kTmpfs ? 0.1 : 3.0;
}

bool TFolderState::ChangedWithin(double settledSeconds) const {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const double changed = std::max(Seconds(MSec, MNsec), Seconds(CSec, CNsec));
  return changed >= Seconds(now.tv_sec, now.tv_nsec) - settledSeconds;
}

// Access time is left out, as listing a folder can itself change it.
TFolderState TFolderState::Of(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_mtim.tv_sec),  static_cast<int64_t>(st.st_mtim.tv_nsec),
          static_cast<int64_t>(st.st_ctim.tv_sec),  static_cast<int64_t>(st.st_ctim.tv_nsec)};
}

void TFolderReading::Clear() {
  Candidates.clear();
  Raw.clear();
  ReadError = 0;
  SortedAs = TMySearchRecSort::srUnsorted;
}

void TFolderReading::Add(std::string_view raw, bool zip) {
  TCandidate c;
  c.RawAt = static_cast<uint32_t>(Raw.size());
  c.RawLength = static_cast<uint16_t>(raw.size());
  c.Zip = zip;
  Raw.append(raw);
  Raw.push_back('\0');
  Candidates.push_back(c);
}

void TFolderReading::Trim() {
  Candidates.shrink_to_fit();
  Raw.shrink_to_fit();
}

void TFolderReading::Read(DIR* dir, const TNameFilter& filter, const std::atomic<bool>* cancel) {
  Clear();
  while (!Cancelled(cancel)) {
    errno = 0;
    struct dirent* e = ::readdir(dir);
    if (!e) {
      // What was read before a failing disk gave up is kept.
      ReadError = errno;
      break;
    }
    if (e->d_type == DT_DIR) continue;
    std::string_view raw = e->d_name;
    if (raw == "." || raw == "..") continue;
    Consider(raw, filter);
  }
  LookUp(::dirfd(dir), cancel);
}

void TFolderReading::Consider(std::string_view raw, const TNameFilter& filter) {
  // Names longer than a file system allows cannot be looked up anyway.
  if (raw.size() > UINT16_MAX) return;
  if (filter.AcceptsEveryName()) {
    if (raw[0] != '.' || filter.AcceptHiddenFiles) Add(raw, false);
    return;
  }
  String name = Rtl::FromUtf8(raw);
  bool zip = filter.IsZipToRead(name);
  if (zip && name[0] == u'.' && !filter.AcceptHiddenFiles) return;
  if (!zip && !filter.AcceptsFileName(name)) return;
  Add(raw, zip);
}

void TFolderReading::LookUp(int folderFd, const std::atomic<bool>* cancel) {
  for (TCandidate& c : Candidates) {
    if (Cancelled(cancel)) return;
    struct stat st{};
    // Follows links to files; links to folders and dangling links drop out here.
    c.Regular = ::fstatat(folderFd, Raw.data() + c.RawAt, &st, 0) == 0 && S_ISREG(st.st_mode);
    if (!c.Regular) continue;
    c.Writable = (st.st_mode & S_IWUSR) != 0;
    c.Size = static_cast<int64_t>(st.st_size);
    c.Seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    c.Nanoseconds = static_cast<int32_t>(st.st_mtim.tv_nsec);
  }
}

}  // namespace Perusedir
