#include "rtl/SiblingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "rtl/Exception.h"

namespace Rtl {

int CreateSiblingFile(const String& target, String& name) {
  const std::string base = ToUtf8(target) + ".~" + std::to_string(::getpid()) + "-";
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    const std::string candidate = base + std::to_string(attempt);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      name = FromUtf8(candidate);
      return fd;
    }
    error = errno;
  }
  throw EFCreateError(FileErrorText(u"Cannot create file", target, error));
}

String CreateSiblingFile(const String& target) {
  String name;
  ::close(CreateSiblingFile(target, name));
  return name;
}

}  // namespace Rtl
