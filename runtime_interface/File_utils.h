#pragma once
// File and folder helpers of the shared runtime.
#include "rtl/String.h"

namespace File_utils {

// True when the folder exists and can be listed.
bool DriveAndFolderExist(const Rtl::String& folder);

// Deletes the regular files of the folder (which ends in '/') that match the
// mask; sub-folders are left alone. Returns the number deleted.
int32_t DeleteAllFilesOn(const Rtl::String& folder, const Rtl::String& mask);

}  // namespace File_utils
