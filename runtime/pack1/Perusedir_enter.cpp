// Entering and opening the folders the search found, without following a
// link that has taken a folder's place since.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Perusedir.h"
#include "rtl/Exception.h"

namespace Perusedir {

namespace {

[[noreturn]] void RaiseCannotEnter(const String& folder, int err) {
  throw Rtl::EOSError(Rtl::FileErrorText(u"Cannot enter the folder", folder, err));
}

}  // namespace

int TPeruseDir::OpenFolder(const String& folder) const {
  std::string path = Rtl::ToUtf8(folder);
  // O_NOFOLLOW looks at the last component only when the name does not end in '/'.
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  auto seen = FSeenFolders.find(folder);
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (seen != FSeenFolders.end() && !seen->second.IsHead) flags |= O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) RaiseCannotEnter(folder, errno);
  if (seen == FSeenFolders.end()) return fd;
  // A link higher up, or another folder moved into its place, shows here.
  struct stat st{};
  if (::fstat(fd, &st) != 0 || st.st_dev != seen->second.Dev || st.st_ino != seen->second.Ino) {
    ::close(fd);
    RaiseCannotEnter(folder, ENOENT);
  }
  return fd;
}

void TPeruseDir::CloseEnteredFolder() {
  if (FEnteredFd >= 0) ::close(FEnteredFd);
  FEnteredFd = -1;
  FEnteredName.clear();
}

void TPeruseDir::EnterFolder(const String& folder) {
  CloseEnteredFolder();
  int fd = OpenFolder(folder);
  if (::fchdir(fd) != 0) {
    int err = errno;
    ::close(fd);
    RaiseCannotEnter(folder, err);
  }
  FEnteredFd = fd;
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
