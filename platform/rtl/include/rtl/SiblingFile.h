#pragma once
// A new, empty file beside another, for writing a replacement that is
// renamed over the original only once it is whole.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/String.h"

namespace Rtl {

// Creates "<target>.~<pid>-<n>" exclusively and never through a link, so
// that no existing file is opened in its place, and returns its name.
// Raises EFCreateError naming the target when no such file can be made.
String CreateSiblingFile(const String& target);
// The same, keeping the file open: returns its descriptor (opened for
// writing; the caller closes it) and sets name.
int CreateSiblingFile(const String& target, String& name);

// Every name CreateSiblingFile may give target in this process, in the
// order it tries them (UTF-8, for clean-ups that cannot allocate later).
std::vector<std::string> SiblingNamesOf(const String& target);

// For a name "<target>.~<pid>-<n>" that a process which no longer exists
// left behind (a run killed before it could rename its sibling), sets target
// and returns true. withSuffix also takes "<target>.~<pid>-<n>.<anything>",
// the names a library gives the files it writes beside one of ours.
bool IsOrphanedSibling(std::string_view name, std::string& target, bool withSuffix = false);

}  // namespace Rtl
