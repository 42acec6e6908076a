#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "File_utils.h"

namespace File_utils {

// A stat and an access check: cheap enough to ask before every folder's visit.
bool DriveAndFolderExist(const Rtl::String& folder) {
  if (folder.empty()) return false;
  const std::string path = Rtl::ToUtf8(folder);
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Listing needs both: reading the entries and looking them up.
  return ::faccessat(AT_FDCWD, path.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace File_utils
