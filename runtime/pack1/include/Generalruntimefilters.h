#pragma once
// The default filter string of file choosers: description and mask fields
// separated by '|'.
#include "rtl/ResourceStrings.h"

namespace Generalruntimefilters {

// Entries for all files, text files and web files.
extern const Rtl::TResourceString _QXAllFilesTextFilesWebFilesFilter;

}  // namespace Generalruntimefilters
