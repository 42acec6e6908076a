#pragma once
// File and folder helpers of the shared runtime.
#include <string>

#include "rtl/String.h"

namespace File_utils {

// True when the folder exists and can be listed.
bool DriveAndFolderExist(const Rtl::String& folder);
// Why the folder cannot be listed: 0 when it can, else an errno value
// (ENOENT or ENOTDIR when it is not there). Names of any length.
int FolderAccessError(const Rtl::String& folder);

// Opens a name of any length, also one longer than PATH_MAX, a piece at a
// time through openat: a relative name starts at the current folder. flags
// apply to the last piece (O_NOFOLLOW, too, binds only its last component);
// the folders on the way need search permission only. Returns the
// descriptor, or -1 with errno set.
int OpenAnyLength(const std::string& path, int flags);

// Deletes the regular files of the folder (which ends in '/') that match the
// mask; sub-folders are left alone. Returns the number deleted.
int32_t DeleteAllFilesOn(const Rtl::String& folder, const Rtl::String& mask);

}  // namespace File_utils
