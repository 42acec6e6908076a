#pragma once
// A new, empty file beside another, for writing a replacement that is
// renamed over the original only once it is whole.
#include "rtl/String.h"

namespace Rtl {

// Creates "<target>.~<pid>-<n>" exclusively and never through a link, so
// that no existing file is opened in its place, and returns its name.
// Raises EFCreateError naming the target when no such file can be made.
String CreateSiblingFile(const String& target);
// The same, keeping the file open: returns its descriptor (opened for
// writing; the caller closes it) and sets name.
int CreateSiblingFile(const String& target, String& name);

}  // namespace Rtl
