// Reading the entries of a folder being listed and looking them up.
#include "Perusedir_reading.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <string_view>

namespace Perusedir {

namespace {

// Lists an open folder in two passes: the first keeps the names the walker accepts, the second
// looks each one up. Names and Candidates run in parallel by index, while Raw holds the original
// bytes for the lookup. A cancel flag, tested before each entry in both passes, ends the work
// early with a partial result.
bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

}  // namespace

// Access time is left out, as listing a folder can itself change it.
TFolderState TFolderState::Of(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_mtim.tv_sec),  static_cast<int64_t>(st.st_mtim.tv_nsec),
          static_cast<int64_t>(st.st_ctim.tv_sec),  static_cast<int64_t>(st.st_ctim.tv_nsec)};
}

void TFolderReading::Clear() {
  Names.clear();
  Candidates.clear();
  Raw.clear();
  ReadError = 0;
}

void TFolderReading::Add(const char* raw, size_t length, String&& name, bool zip) {
  TCandidate c;
  // An offset, since Raw may move as it grows: after "a.txt" the next name starts at 6.
  c.RawAt = static_cast<uint32_t>(Raw.size());
  c.Zip = zip;
  Raw.append(raw, length);
  Raw.push_back('\0');
  Candidates.push_back(c);
  Names.push_back(std::move(name));
}

void TFolderReading::Read(DIR* dir, const TPeruseDir& walker, const std::atomic<bool>* cancel) {
  Clear();
  while (!Cancelled(cancel)) {
    // readdir returns null both at the end and on failure; only errno tells them apart.
    errno = 0;
    struct dirent* e = ::readdir(dir);
    if (!e) {
      // What was read before a failing disk gave up is kept.
      ReadError = errno;
      break;
    }
    // Some file systems give DT_UNKNOWN, so a folder can pass here; LookUp's S_ISREG test drops
    // it.
    if (e->d_type == DT_DIR) continue;
    std::string_view raw = e->d_name;
    if (raw == "." || raw == "..") continue;
    String name = Rtl::FromUtf8(raw);
    bool zip = walker.IsZipToRead(name);
    // AcceptsFileName is not asked about zips, so hidden ones are turned away here.
    if (zip && name[0] == u'.' && !walker.AcceptsHidden()) continue;
    if (!zip && !walker.AcceptsFileName(name)) continue;
    Add(raw.data(), raw.size(), std::move(name), zip);
  }
  LookUp(::dirfd(dir), cancel);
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
    c.Nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  }
}

}  // namespace Perusedir
