#pragma once
// A new, empty file beside another, for writing a replacement that is
// renamed over the original only once it is whole.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/String.h"

namespace Rtl {

// target with suffix appended to its file name, as long as the folder's
// name limit allows: a name that would pass it keeps its start, cut at a
// character boundary, then "~" and 8 hex digits of a hash of the whole name,
// then the suffix, so that names stay distinct and always the same.
String SuffixedName(const String& target, std::string_view suffix);
// The name of target's backup copy: "<target>.bak", fitted as above.
String BackupNameOf(const String& target);
// What IsOrphanedSibling gives as the target of target's sibling names: the
// target's name, fitted to leave room for the sibling's suffix.
String SiblingStemOf(const String& target);

// Creates "<target>.~<pid>-<n>" exclusively and never through a link, so
// that no existing file is opened in its place, and returns its name (the
// target's name fitted as by SiblingStemOf).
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
