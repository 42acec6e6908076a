// The walker's settings and its search for sub-folders.
#include "Perusedir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "File_utils.h"
#include "Mykpsmall.h"
#include "Perusedir_readahead.h"
#include "Perusedir_reading.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"

namespace Perusedir {

namespace {

// Splits at ';' and ',', trims blanks and a leading dot, upper-cases.
std::vector<String> ParseExtensions(const String& text) {
  std::vector<String> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(u";,", start);
    if (end == String::npos) end = text.size();
    String one = Rtl::Trim(text.substr(start, end - start));
    if (!one.empty() && one[0] == u'.') one.erase(0, 1);
    if (!one.empty()) out.push_back(Rtl::AnsiUpperCase(one));
    start = end + 1;
  }
  return out;
}

// Lookups stop scaling beyond a few threads: they meet in the kernel's caches.
constexpr unsigned kReadAheadHelpersAtMost = 3;

bool IsHiddenName(const String& name) { return !name.empty() && name[0] == u'.'; }

// On these file systems a folder's link count is 2 plus the number of
// folders in it, so a count of 2 means there is nothing below to search.
// Elsewhere (btrfs, network and FUSE file systems) the count says nothing.
bool CountsSubFolderLinks(long type) {
  constexpr long kExt = 0xEF53, kXfs = 0x58465342, kTmpfs = 0x01021994;
  return type == kExt || type == kXfs || type == kTmpfs;
}

class TLeafFolderTest {
public:
  // sub is the lstat of a folder read from the open folder parentFd, which
  // lies on device parentDev.
  bool HoldsNoFolders(int parentFd, uint64_t parentDev, const struct stat& sub) {
    // A folder mounted on another device than its parent's: the parent's
    // file system says nothing about it.
    if (sub.st_nlink != 2 || static_cast<uint64_t>(sub.st_dev) != parentDev) return false;
    if (!FKnown || FDev != parentDev) {
      struct statfs fs{};
      FKnown = true;
      FDev = parentDev;
      FCounts = ::fstatfs(parentFd, &fs) == 0 && CountsSubFolderLinks(static_cast<long>(fs.f_type));
    }
    return FCounts;
  }

private:
  bool FKnown = false, FCounts = false;
  uint64_t FDev = 0;
};

// The settled time of each device's file system, asked once per device.
class TSettledTimes {
public:
  explicit TSettledTimes(std::optional<double> given) : FGiven(given) {}
  double Of(int folderFd, uint64_t dev) {
    if (FGiven) return *FGiven;
    if (!FKnown || FDev != dev) {
      FKnown = true;
      FDev = dev;
      FSeconds = SettledSecondsOn(folderFd);
    }
    return FSeconds;
  }

private:
  std::optional<double> FGiven;
  bool FKnown = false;
  uint64_t FDev = 0;
  double FSeconds = 0;
};

struct TDirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// The head is taken as named, a link included.
bool StatHead(TPeruseDir& walker, const String& top, struct stat& st) {
  const int fd = File_utils::OpenAnyLength(Rtl::ToUtf8(top), O_PATH | O_DIRECTORY);
  if (fd < 0) {
    walker.ReportFolderProblem(top, errno);
    return false;
  }
  const bool known = ::fstat(fd, &st) == 0;
  ::close(fd);
  return known;
}

}  // namespace

TPeruseDir::TPeruseDir(const String& FileMask, const String& DirMask, const String& ZipMask, const String& ExcludedFoldersMask,
                       const String& ExcludedExtensions, bool ReadZipfiles, bool TreatZipsLikeAnyOtherFile, bool AcceptSystemFiles,
                       bool AcceptHiddenFiles)
    : FFileMask(FileMask),
      FDirMask(DirMask),
      FZipMask(ZipMask),
      FExcludedFolders(ExcludedFoldersMask),
      FExcludedExtensions(ParseExtensions(ExcludedExtensions)),
      FReadZipfiles(ReadZipfiles),
      FTreatZipsLikeAnyOtherFile(TreatZipsLikeAnyOtherFile),
      FAcceptSystemFiles(AcceptSystemFiles),
      FAcceptHiddenFiles(AcceptHiddenFiles) {
  ReadAheadHelpers = TReadAhead::HelpersForThisMachine(kReadAheadHelpersAtMost);
}

TPeruseDir::~TPeruseDir() {
  FReadAhead.reset();  // the helpers read the masks
  CloseEnteredFolder();
  CloseAnchor();
}

void TPeruseDir::ReadAhead(std::vector<String> folders) {
  FReadAhead.reset();
  // What the search kept needs no reading ahead; helpers for a few small
  // folders would cost more than they save.
  std::erase_if(folders, [this](const String& f) {
    auto seen = FSeenFolders.find(f);
    return seen != FSeenFolders.end() && seen->second.Kept;
  });
  if (ReadAheadHelpers > 0 && folders.size() >= 2)
    FReadAhead = std::make_unique<TReadAhead>(*this, std::move(folders), ReadAheadHelpers, ReadAheadSettledSeconds);
}

std::unique_ptr<TFolderReading> TPeruseDir::TakeReadAhead(const String& folder, int folderFd) {
  std::unique_ptr<TFolderReading> reading = TakeKeptReading(folder);
  if (reading) {
    struct stat st {};
    if (::fstat(folderFd, &st) != 0 || !(TFolderState::Of(st) == reading->Before)) reading.reset();
  }
  if (!reading && FReadAhead) reading = FReadAhead->Take(folder, folderFd);
  if (reading) ++ListingsReadAhead;
  return reading;
}

std::unique_ptr<TFolderReading> TPeruseDir::TakeKeptReading(const String& folder) {
  auto seen = FSeenFolders.find(folder);
  return seen == FSeenFolders.end() ? nullptr : std::move(seen->second.Kept);
}

int32_t TPeruseDir::FoldersReadAhead() const { return FFoldersKept + (FReadAhead ? FReadAhead->FoldersRead() : 0); }

TFolderReading& TPeruseDir::Reading() {
  if (!FReading) FReading = std::make_unique<TFolderReading>();
  return *FReading;
}

bool TPeruseDir::AcceptsFolderName(const String& name) const { return FDirMask.Matches(name); }

bool TPeruseDir::IsExcludedFolder(const String& name) const {
  return (!FAcceptHiddenFiles && IsHiddenName(name)) || FExcludedFolders.Matches(name);
}

bool TPeruseDir::HasExcludedExtension(const String& name) const {
  if (FExcludedExtensions.empty()) return false;
  String upper = Rtl::AnsiUpperCase(name);
  for (const String& ext : FExcludedExtensions) {
    if (upper.size() <= ext.size()) continue;
    size_t dot = upper.size() - ext.size() - 1;
    if (upper[dot] == u'.' && upper.compare(dot + 1, ext.size(), ext) == 0) return true;
  }
  return false;
}

bool TPeruseDir::IsZipToRead(const String& name) const {
  return FReadZipfiles && !FTreatZipsLikeAnyOtherFile && Rtl::SameText(Rtl::ExtractFileExt(name), u".zip") &&
         !HasExcludedExtension(name);
}

bool TPeruseDir::AcceptsFileName(const String& name) const {
  if (!FAcceptHiddenFiles && IsHiddenName(name)) return false;
  return FFileMask.Matches(name) && !HasExcludedExtension(name);
}

bool TPeruseDir::AcceptsZipEntryName(const String& name) const {
  if (!FAcceptHiddenFiles && IsHiddenName(name)) return false;
  return FZipMask.Matches(name) && !HasExcludedExtension(name);
}

void TPeruseDir::ProcessAllSubDirectories(const String& head) {
  std::set<std::pair<dev_t, ino_t>> visited;
  FSeenFolders.clear();
  FFoldersKept = 0;
  struct stat st {};
  String top = Rtl::IncludeTrailingPathDelimiter(head);
  if (!StatHead(*this, top, st)) return;
  visited.insert({st.st_dev, st.st_ino});
  FSeenFolders[top] = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true, nullptr};
  TLeafFolderTest leafTest;
  TSettledTimes settledTimes(ReadAheadSettledSeconds);

  // Depth first; each folder is reported before the folders below it. A
  // folder to be listed is read whole here, its files looked up too, and
  // kept for its listing: every folder is read once.
  struct TPending {
    String Folder;
    bool Leaf;    // known to hold no folders
    bool Listed;  // reported, so its files will be listed
  };
  std::vector<TPending> pending{{top, false, true}};
  while (!pending.empty() && Processing) {
    TPending next = std::move(pending.back());
    pending.pop_back();
    Mykpsmall::MyYieldProcess();
    if (!Processing || (next.Leaf && !next.Listed)) continue;
    const String& folder = next.Folder;
    int error = 0;
    struct stat before {};
    int fd = TryOpenFolder(folder, error, &before);
    // Closed also when a handler's error leaves the search.
    std::unique_ptr<DIR, TDirCloser> dir(fd >= 0 ? ::fdopendir(fd) : nullptr);
    if (!dir) {
      if (fd >= 0) {
        error = errno;
        ::close(fd);
      }
      ReportFolderProblem(folder, error);  // not when it has vanished or been replaced
      continue;
    }
    const uint64_t folderDev = static_cast<uint64_t>(before.st_dev);
    std::unique_ptr<TFolderReading> kept;
    if (next.Listed) {
      kept = std::make_unique<TFolderReading>();
      kept->Before = TFolderState::Of(before);
    }
    bool whole = false;
    std::vector<TPending> below;
    for (;;) {
      errno = 0;
      struct dirent* e = ::readdir(dir.get());
      if (!e) {
        if (errno != 0) ReportFolderProblem(folder, errno);
        else whole = true;
        break;
      }
      std::string_view raw = e->d_name;
      if (raw == "." || raw == "..") continue;
      // Links to folders are not followed.
      if (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN) {
        if (kept) kept->Consider(raw, *this);
        continue;
      }
      if (next.Leaf) continue;
      struct stat sub {};
      if (::fstatat(::dirfd(dir.get()), e->d_name, &sub, AT_SYMLINK_NOFOLLOW) != 0) {
        // A folder that can be read but not searched shows here.
        if (errno != ENOENT) ReportFolderProblem(folder, errno);
        continue;
      }
      if (!S_ISDIR(sub.st_mode)) {
        if (kept) kept->Consider(raw, *this);
        continue;
      }
      String name = Rtl::FromUtf8(raw);
      if (IsExcludedFolder(name)) continue;
      if (!visited.insert({sub.st_dev, sub.st_ino}).second) continue;
      String full = folder + name + u"/";
      FSeenFolders[full] = {static_cast<uint64_t>(sub.st_dev), static_cast<uint64_t>(sub.st_ino), false, nullptr};
      const bool listed = AcceptsFolderName(name);
      if (listed) {
        ++FoldersFound;
        if (DirFoundProc) DirFoundProc(full);
        if (!Processing) break;
      }
      below.push_back({std::move(full), leafTest.HoldsNoFolders(::dirfd(dir.get()), folderDev, sub), listed});
    }
    // A folder changed just now may change again unseen: its listing reads it.
    // Listing needs both permissions: reading the entries and looking them up.
    if (kept && whole && !kept->Before.ChangedWithin(settledTimes.Of(::dirfd(dir.get()), folderDev)) &&
        ::faccessat(::dirfd(dir.get()), ".", R_OK | X_OK, AT_EACCESS) == 0) {
      kept->LookUp(::dirfd(dir.get()));
      FSeenFolders[folder].Kept = std::move(kept);
      ++FFoldersKept;
    }
    dir.reset();
    // Reversed, so that the folders come off the stack in reading order.
    for (auto it = below.rbegin(); it != below.rend(); ++it) pending.push_back(std::move(*it));
  }
}

}  // namespace Perusedir
