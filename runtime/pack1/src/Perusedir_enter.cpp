// Opening the folders the search found, without following a link that has
// taken a folder's place since, and without changing the current folder.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "File_utils.h"
#include "Perusedir.h"
#include "Perusedir_reading.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"

namespace Perusedir {

namespace {

[[noreturn]] void RaiseCannotEnter(const String& folder, int err) {
  throw Rtl::EOSError(Rtl::FileErrorText(u"Cannot enter the folder", folder, err));
}

// Errors that mean the folder is no longer (or never was) the folder found:
// vanished, replaced by a file or by a link.
bool IsGone(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

}  // namespace

int TPeruseDir::OpenLongName(const String& folder, const std::string& path, int flags) const {
  if (FAnchorFd >= 0 && folder.compare(0, FAnchorName.size(), FAnchorName) == 0) {
    String rest = folder.substr(FAnchorName.size());
    while (!rest.empty() && rest.back() == u'/') rest.pop_back();
    if (rest.empty()) return ::openat(FAnchorFd, ".", flags | O_CLOEXEC);
    if (rest.find(u'/') == String::npos) return ::openat(FAnchorFd, Rtl::ToUtf8(rest).c_str(), flags | O_CLOEXEC);
  }
  return File_utils::OpenAnyLength(path, flags);
}

int TPeruseDir::TryOpenFolder(const String& folder, int& error, struct stat* seenStat) {
  std::string path = Rtl::ToUtf8(folder);
  // O_NOFOLLOW looks at the last component only when the name does not end in '/'.
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  auto seen = FSeenFolders.find(folder);
  int flags = O_RDONLY | O_DIRECTORY;
  if (seen != FSeenFolders.end() && !seen->second.IsHead) flags |= O_NOFOLLOW;
  const bool longName = path.size() >= PATH_MAX;
  int fd = longName ? OpenLongName(folder, path, flags) : File_utils::OpenAnyLength(path, flags);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // A link higher up, or another folder moved into its place, shows here.
  struct stat st{};
  if (seen != FSeenFolders.end() &&
      (::fstat(fd, &st) != 0 || st.st_dev != seen->second.Dev || st.st_ino != seen->second.Ino)) {
    ::close(fd);
    error = ENOENT;
    return -1;
  }
  if (seenStat) *seenStat = st;
  if (longName) {
    // Only a folder that passed the checks above becomes the anchor.
    const int anchor = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (FAnchorFd >= 0) ::close(FAnchorFd);
    FAnchorFd = anchor;
    FAnchorName = anchor >= 0 ? Rtl::IncludeTrailingPathDelimiter(folder) : String();
  }
  return fd;
}

int TPeruseDir::FolderAccessError(const String& folder) {
  if (Rtl::ToUtf8(folder).size() < PATH_MAX) return File_utils::FolderAccessError(folder);
  int error = 0;
  const int fd = TryOpenFolder(folder, error);
  if (fd < 0) return error;
  // Listing needs both permissions: reading the entries and looking them up.
  error = ::faccessat(fd, ".", R_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

int TPeruseDir::OpenFolder(const String& folder) {
  int error = 0;
  int fd = TryOpenFolder(folder, error);
  if (fd >= 0) return fd;
  ReportFolderProblem(folder, error);
  RaiseCannotEnter(folder, error);
}

void TPeruseDir::ReportFolderProblem(const String& folder, int error) {
  if (IsGone(error) || !FReportedFolders.insert(folder).second) return;
  ++FolderProblems;
  if (OnFolderProblem) OnFolderProblem(folder, Rtl::FromUtf8(std::strerror(error)));
}

void TPeruseDir::CloseEnteredFolder() {
  if (FEnteredFd >= 0) ::close(FEnteredFd);
  FEnteredFd = -1;
  FEnteredName.clear();
  // A reading verified but not taken stays for a later listing of its folder.
  if (FVerified) FSeenFolders[FVerifiedName].Kept = std::move(FVerified);
  FVerifiedName.clear();
}

bool TPeruseDir::KeptReadingHolds(const String& folder) {
  auto seen = FSeenFolders.find(folder);
  if (seen == FSeenFolders.end() || !seen->second.Kept) return false;
  TFolderReading& kept = *seen->second.Kept;
  std::string& path = kept.Path;
  if (path.empty()) path = Rtl::ToUtf8(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.size() >= PATH_MAX) return false;
  // The state holds the device and inode the search found, so a folder
  // replaced since, or a link in its place, does not match.
  struct stat st {};
  const int looked = seen->second.IsHead ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (looked != 0 || !S_ISDIR(st.st_mode) || !(TFolderState::Of(st) == kept.Before)) return false;
  FVerified = std::move(seen->second.Kept);
  return true;
}

void TPeruseDir::CloseAnchor() {
  if (FAnchorFd >= 0) ::close(FAnchorFd);
  FAnchorFd = -1;
  FAnchorName.clear();
}

int TPeruseDir::TryEnterFolder(const String& folder) {
  CloseEnteredFolder();
  // Unchanged since the search read it (and could then read and search it):
  // one lookup of its name tells, and its listing opens nothing.
  if (KeptReadingHolds(folder)) {
    FVerifiedName = folder;
    return 0;
  }
  int error = 0;
  const int fd = TryOpenFolder(folder, error);
  if (fd < 0) return error;
  // Listing needs both permissions: reading the entries and looking them up.
  if (::faccessat(fd, ".", R_OK | X_OK, AT_EACCESS) != 0) {
    error = errno;
    ::close(fd);
    return error;
  }
  FEnteredFd = fd;
  FEnteredName = folder;
  return 0;
}

void TPeruseDir::EnterFolder(const String& folder) {
  // Already open, or found unchanged, when TryEnterFolder has just looked at it.
  if ((FEnteredFd >= 0 && FEnteredName == folder) || FVerifiedName == folder) return;
  CloseEnteredFolder();
  FEnteredFd = OpenFolder(folder);
  FEnteredName = folder;
}

std::unique_ptr<TFolderReading> TPeruseDir::TakeVerifiedReading(const String& folder) {
  if (FVerifiedName.empty() || FVerifiedName != folder) return nullptr;
  FVerifiedName.clear();
  std::unique_ptr<TFolderReading> reading = std::move(FVerified);
  if (reading) ++ListingsReadAhead;
  return reading;
}

int TPeruseDir::TakeFolderToList(const String& folder) {
  if (FEnteredFd >= 0 && FEnteredName == folder) {
    int fd = FEnteredFd;
    FEnteredFd = -1;
    FEnteredName.clear();
    return fd;
  }
  return OpenFolder(folder);
}

}  // namespace Perusedir
