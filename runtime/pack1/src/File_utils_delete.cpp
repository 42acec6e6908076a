/*
 * Deletes a folder's plain files that match a mask, collecting the names first so that the listing
 * is finished before anything is removed.
 */
#include "File_utils.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "rtl/Files.h"
#include "rtl/Paths.h"

namespace File_utils {

int32_t DeleteAllFilesOn(const Rtl::String& folder, const Rtl::String& mask) {
  const Rtl::String dir = Rtl::IncludeTrailingPathDelimiter(folder);
  std::vector<Rtl::String> victims;
  Rtl::TSearchRec rec;
  for (int32_t e = Rtl::FindFirst(dir + mask, Rtl::faAnyFile & ~Rtl::faDirectory, rec); e == 0;
       e = Rtl::FindNext(rec)) {
    const Rtl::String name = dir + rec.Name;
    // Only plain files: never a folder, nor what a link points at.
    std::error_code ec;
    // On failure the status is no regular file, so a vanished entry is skipped without throwing.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(Rtl::ToPath(name), ec)))
      victims.push_back(name);
  }
  Rtl::FindClose(rec);
  int32_t deleted = 0;
  // A failed deletion is left uncounted and the rest still go on.
  for (const Rtl::String& name : victims)
    if (Rtl::DeleteFile(name)) ++deleted;
  return deleted;
}

}  // namespace File_utils
