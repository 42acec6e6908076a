#pragma once
// The PDF file of one print job: Qt writes into a sibling made exclusively
// beside the target, and the target is replaced only by a whole document
// that is on disk.
#include <memory>

#include "rtl/String.h"

namespace Rtl {
class TSafeFile;
}

namespace Controls {

class TPdfJobFile {
public:
  // Raises EPrinter naming the target when it is not a regular file (a
  // device, a FIFO, a folder) or when no sibling can be made beside it.
  explicit TPdfJobFile(const Rtl::String& target);
  ~TPdfJobFile();
  TPdfJobFile(const TPdfJobFile&) = delete;
  TPdfJobFile& operator=(const TPdfJobFile&) = delete;

  // The name for Qt to open: the sibling through our own descriptor, so
  // that nothing put at the sibling's name meanwhile is written instead.
  Rtl::String WriterName() const;
  // Checks that the document Qt wrote is whole, flushes it and renames it
  // over the target. Raises EPrinter with the reason; the sibling is then
  // removed and the target untouched.
  void Commit();
  // "Cannot write the print file" with the target and the volume's reason,
  // for a write that Qt reports failed without saying why.
  Rtl::String FailureText() const;
  // Removes the sibling; the target is untouched.
  void Discard() noexcept;

private:
  Rtl::String fTarget;
  std::unique_ptr<Rtl::TSafeFile> fFile;
};

}  // namespace Controls
