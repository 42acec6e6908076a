#pragma once
// The messages of the file handling package.
#include "rtl/ResourceStrings.h"

namespace MyFileStuffConst {

using Rtl::TResourceString;

// ---- iterator and favourites ----

// ---- chunker and restorer ----

// ---- comparer ----
inline constexpr TResourceString _QXComparison{"_QXComparison", u"Comparison"};
inline constexpr TResourceString _QXMatches{"_QXMatches", u" matches "};
inline constexpr TResourceString _QXDoesnTMatch{"_QXDoesnTMatch", u" doesn't match "};

}  // namespace MyFileStuffConst
