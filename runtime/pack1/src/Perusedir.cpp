// The walker's settings and its search for sub-folders.
#include "Perusedir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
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
  RecordZipCacheWrites();
  FReadAhead.reset();  // the helpers read the masks
  CloseEnteredFolder();
  CloseAnchor();
}

void TPeruseDir::ReadAhead(std::vector<String> folders) {
  FReadAhead.reset();
  if (ReadAheadHelpers > 0)
    FReadAhead = std::make_unique<TReadAhead>(*this, std::move(folders), ReadAheadHelpers, ReadAheadSettledSeconds);
}

std::unique_ptr<TFolderReading> TPeruseDir::TakeReadAhead(const String& folder, int folderFd) {
  std::unique_ptr<TFolderReading> reading = FReadAhead ? FReadAhead->Take(folder, folderFd) : nullptr;
  if (reading) ++ListingsReadAhead;
  return reading;
}

int32_t TPeruseDir::FoldersReadAhead() const { return FReadAhead ? FReadAhead->FoldersRead() : 0; }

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
  struct stat st{};
  String top = Rtl::IncludeTrailingPathDelimiter(head);
  if (!StatHead(*this, top, st)) return;
  visited.insert({st.st_dev, st.st_ino});
  FSeenFolders[top] = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true};
  TLeafFolderTest leafTest;

  // Depth first; each folder is reported before the folders below it.
  struct TPending {
    String Folder;
    bool Leaf;  // known to hold no folders, so not read
  };
  std::vector<TPending> pending{{top, false}};
  while (!pending.empty() && Processing) {
    TPending next = std::move(pending.back());
    pending.pop_back();
    Mykpsmall::MyYieldProcess();
    if (!Processing || next.Leaf) continue;
    const String& folder = next.Folder;
    int error = 0;
    int fd = TryOpenFolder(folder, error);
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
    const uint64_t folderDev = FSeenFolders[folder].Dev;
    std::vector<TPending> below;
    for (;;) {
      errno = 0;
      struct dirent* e = ::readdir(dir.get());
      if (!e) {
        if (errno != 0) ReportFolderProblem(folder, errno);
        break;
      }
      std::string_view raw = e->d_name;
      if (raw == "." || raw == "..") continue;
      if (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN) continue;  // links to folders are not followed
      struct stat sub{};
      if (::fstatat(::dirfd(dir.get()), e->d_name, &sub, AT_SYMLINK_NOFOLLOW) != 0) {
        // A folder that can be read but not searched shows here.
        if (errno != ENOENT) ReportFolderProblem(folder, errno);
        continue;
      }
      if (!S_ISDIR(sub.st_mode)) continue;
      String name = Rtl::FromUtf8(raw);
      if (IsExcludedFolder(name)) continue;
      if (!visited.insert({sub.st_dev, sub.st_ino}).second) continue;
      String full = folder + name + u"/";
      FSeenFolders[full] = {static_cast<uint64_t>(sub.st_dev), static_cast<uint64_t>(sub.st_ino), false};
      if (AcceptsFolderName(name)) {
        ++FoldersFound;
        if (DirFoundProc) DirFoundProc(full);
        if (!Processing) break;
      }
      below.push_back({std::move(full), leafTest.HoldsNoFolders(::dirfd(dir.get()), folderDev, sub)});
    }
    dir.reset();
    // Reversed, so that the folders come off the stack in reading order.
    for (auto it = below.rbegin(); it != below.rend(); ++it) pending.push_back(std::move(*it));
  }
}

}  // namespace Perusedir
