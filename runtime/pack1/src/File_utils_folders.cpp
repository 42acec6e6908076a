#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "File_utils.h"

namespace File_utils {

namespace {

// Where the next piece of a long name ends: at a separator, so that the piece
// stays below PATH_MAX.
size_t PieceEnd(const std::string& path, size_t from) {
  constexpr size_t kRoom = PATH_MAX - 1;  // and the terminating NUL
  if (path.size() - from <= kRoom) return path.size();
  // The piece ends just after this separator.
  size_t cut = path.rfind('/', from + kRoom - 1);
  // A component longer than the room cannot exist; let the system say so.
  return cut == std::string::npos || cut <= from ? path.size() : cut + 1;
}

}  // namespace

int OpenAnyLength(const std::string& path, int flags) {
  if (path.size() < PATH_MAX) return ::open(path.c_str(), flags | O_CLOEXEC);
  int at = AT_FDCWD;
  size_t from = 0;
  for (;;) {
    const size_t end = PieceEnd(path, from);
    const std::string piece = path.substr(from, end - from);
    const bool last = end == path.size();
    const int fd = ::openat(at, piece.c_str(), last ? flags | O_CLOEXEC : O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int err = errno;
    if (at != AT_FDCWD) ::close(at);
    if (fd < 0 || last) {
      errno = err;
      return fd;
    }
    at = fd;
    from = end;
  }
}

// A stat and an access check: cheap enough to ask before every folder's visit.
// Listing needs both permissions: reading the entries and looking them up.
int FolderAccessError(const Rtl::String& folder) {
  if (folder.empty()) return ENOENT;
  const std::string path = Rtl::ToUtf8(folder);
  if (path.size() < PATH_MAX) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    return ::faccessat(AT_FDCWD, path.c_str(), R_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
  }
  const int fd = OpenAnyLength(path, O_PATH | O_DIRECTORY);
  if (fd < 0) return errno;
  const int error = ::faccessat(fd, ".", R_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

bool DriveAndFolderExist(const Rtl::String& folder) { return FolderAccessError(folder) == 0; }

}  // namespace File_utils
