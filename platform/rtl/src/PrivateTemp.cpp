/*
 * Creates or reuses a per-user temporary folder and returns its path with a trailing "/", or
 * nullopt.
 */
#include "rtl/PrivateTemp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "rtl/Files.h"

namespace Rtl {

std::optional<String> PrivateTempDir(const String& prefix) {
  String folder = GetTempDir() + prefix + u"-" + IntToStr(static_cast<int64_t>(::getuid()));
  std::string path = ToUtf8(folder);
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat st{};
  // An existing folder passes only if owned by this user and closed to others; lstat does not
  // follow a symbolic link.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return std::nullopt;
  return folder + u"/";
}

}  // namespace Rtl
