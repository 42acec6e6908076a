#pragma once
// A file that appears under its name whole or not at all: written to a
// sibling made exclusively beside the target (never through a link), flushed,
// renamed over the target, and the folder flushed, only on Commit.
#include <cstddef>
#include "rtl/String.h"

namespace Rtl {

class TSafeFile {
public:
  // Raises EFCreateError naming the target when no sibling can be made, or
  // when the target is there but is not a regular file (or a link, which is
  // replaced, never followed).
  explicit TSafeFile(const String& target);
  // Removes the sibling unless Commit succeeded.
  ~TSafeFile();
  TSafeFile(const TSafeFile&) = delete;
  TSafeFile& operator=(const TSafeFile&) = delete;

  const String& Target() const { return fTarget; }
  // The sibling's name, for writers that must open the file themselves.
  const String& TempName() const { return fTemp; }
  // Open for writing until Commit or Discard; -1 after.
  int Handle() const { return fFd; }
  // Raises EWriteError naming the target and the system's reason.
  void Write(const void* data, size_t count);
  // Flushes and closes the sibling, renames it over the target and flushes
  // the folder; raises EWriteError naming the target when any step fails,
  // and the sibling is removed.
  void Commit();
  // Closes and removes the sibling; the target is untouched.
  void Discard() noexcept;

private:
  String fTarget;
  String fTemp;
  int fFd = -1;
  bool fCommitted = false;
};

// Flushes a file's data and the folder entry that names it: 0 or an errno.
int SyncFile(int fd);
// Flushes the folder that holds path, so renames and removals in it are on
// disk: 0 or an errno value.
int SyncParentFolder(const String& path);

}  // namespace Rtl
