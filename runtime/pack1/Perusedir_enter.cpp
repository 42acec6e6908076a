// Opening the folders the search found, without following a link that has
// taken a folder's place since, and without changing the current folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "File_utils.h"
#include "Perusedir.h"
#include "rtl/Exception.h"

namespace Perusedir {

namespace {

[[noreturn]] void RaiseCannotEnter(const String& folder, int err) {
  throw Rtl::EOSError(Rtl::FileErrorText(u"Cannot enter the folder", folder, err));
}

// Errors that mean the folder is no longer (or never was) the folder found:
// vanished, replaced by a file or by a link.
bool IsGone(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

}  // namespace

int TPeruseDir::TryOpenFolder(const String& folder, int& error) const {
  std::string path = Rtl::ToUtf8(folder);
  // O_NOFOLLOW looks at the last component only when the name does not end in '/'.
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  auto seen = FSeenFolders.find(folder);
  int flags = O_RDONLY | O_DIRECTORY;
  if (seen != FSeenFolders.end() && !seen->second.IsHead) flags |= O_NOFOLLOW;
  int fd = File_utils::OpenAnyLength(path, flags);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (seen == FSeenFolders.end()) return fd;
  // A link higher up, or another folder moved into its place, shows here.
  struct stat st{};
  if (::fstat(fd, &st) != 0 || st.st_dev != seen->second.Dev || st.st_ino != seen->second.Ino) {
    ::close(fd);
    error = ENOENT;
    return -1;
  }
  return fd;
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
}

void TPeruseDir::EnterFolder(const String& folder) {
  CloseEnteredFolder();
  FEnteredFd = OpenFolder(folder);
  FEnteredName = folder;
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
