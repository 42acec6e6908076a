#pragma once
// The messages of the file handling package.
#include "rtl/ResourceStrings.h"

namespace MyFileStuffConst {

using Rtl::TResourceString;

// ---- iterator and favourites ----

// ---- chunker and restorer ----

// ---- comparer ----

}  // namespace MyFileStuffConst
