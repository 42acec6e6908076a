/*
 * Replaces a file in one step: data goes to a temporary sibling, which Commit flushes and renames
 * over the target. Until that rename the target keeps its old contents, and without a Commit the
 * destructor removes the temporary file.
 */
#include "rtl/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "rtl/Exception.h"
#include "rtl/Paths.h"
#include "rtl/SiblingFile.h"

namespace Rtl {

namespace {

[[noreturn]] void RaiseWrite(const String& target, int error) {
  throw EWriteError(FileErrorText(u"Cannot write file", target, error));
}

}  // namespace

TSafeFile::TSafeFile(const String& target) : fTarget(target) {
  // Renaming over a device, a FIFO or a folder would replace it, not write to it.
  struct stat st{};
  if (::lstat(ToUtf8(target).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) throw EFCreateError(FileErrorText(u"Cannot create file", target, EISDIR));
    throw EFCreateError(u"Cannot create file \"" + target + u"\": not a regular file");
  }
  fFd = CreateSiblingFile(target, fTemp);
}

TSafeFile::~TSafeFile() {
  if (!fCommitted) Discard();
}

void TSafeFile::Write(const void* data, size_t count) {
  const auto* p = static_cast<const char*>(data);
  while (count > 0) {
    // A write may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on with the
    // remaining 6.
    const ssize_t n = ::write(fFd, p, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseWrite(fTarget, errno);
    }
    p += n;
    count -= static_cast<size_t>(n);
  }
}

void TSafeFile::Commit() {
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  int error = SyncFile(fFd);
  if (::close(fFd) != 0 && error == 0) error = errno;
  // Cleared even when close failed, so that Discard does not close a number that may since belong
  // to another file.
  fFd = -1;
  if (error == 0 && ::rename(ToUtf8(fTemp).c_str(), ToUtf8(fTarget).c_str()) != 0) error = errno;
  if (error != 0) {
    Discard();
    RaiseWrite(fTarget, error);
  }
  // Set before the folder is flushed: the rename is done, so an error from here on leaves no
  // temporary file to remove.
  fCommitted = true;
  if ((error = SyncParentFolder(fTarget)) != 0) RaiseWrite(fTarget, error);
}

void TSafeFile::Discard() noexcept {
  if (fFd >= 0) ::close(fFd);
  fFd = -1;
  if (!fCommitted && !fTemp.empty()) ::unlink(ToUtf8(fTemp).c_str());
  fTemp.clear();
}

int SyncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// The rename changes the folder, not the file, so the folder needs its own flush to make the new
// entry last.
int SyncParentFolder(const String& path) {
  std::string folder = ToUtf8(ExtractFilePath(path));
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = SyncFile(fd);
  // Some file systems cannot flush a folder; their entries are as safe as they get.
  if (error == EINVAL || error == EROFS) error = 0;
  ::close(fd);
  return error;
}

}  // namespace Rtl
