#include <dirent.h>

#include "File_utils.h"

namespace File_utils {

bool DriveAndFolderExist(const Rtl::String& folder) {
  if (folder.empty()) return false;
  DIR* dir = ::opendir(Rtl::ToUtf8(folder).c_str());
  if (!dir) return false;
  ::closedir(dir);
  return true;
}

}  // namespace File_utils
