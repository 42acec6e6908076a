#include "PrinterPdfFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/Printers.h"
#include "rtl/Exception.h"
#include "rtl/SafeFile.h"

namespace Controls {

namespace {

std::string ReadAt(int fd, off_t offset, size_t count) {
  std::string bytes(count, '\0');
  const ssize_t got = ::pread(fd, bytes.data(), count, offset);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}

// Qt does not report failed writes of a PDF file, so the document is checked
// instead: a whole one ends with "startxref", the offset of its
// cross-reference table, and "%%EOF", and that offset holds the table. A
// file that lost any write misses the end or has its table elsewhere.
bool PdfIsWhole(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 32) return false;
  const off_t tailAt = st.st_size > 64 ? st.st_size - 64 : 0;
  std::string tail = ReadAt(fd, tailAt, static_cast<size_t>(st.st_size - tailAt));
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) tail.pop_back();
  if (tail.size() < 5 || tail.compare(tail.size() - 5, 5, "%%EOF") != 0) return false;
  const size_t mark = tail.rfind("startxref");
  if (mark == std::string::npos) return false;
  char* end = nullptr;
  const long long table = std::strtoll(tail.c_str() + mark + 9, &end, 10);
  if (end == tail.c_str() + mark + 9 || table <= 0 || table >= tailAt + static_cast<off_t>(mark)) return false;
  const std::string head = ReadAt(fd, static_cast<off_t>(table), 4);
  // A classic table, or a cross-reference stream ("<n> 0 obj").
  return head == "xref" || (!head.empty() && head[0] >= '1' && head[0] <= '9');
}

// The sibling is open for writing only; the check reads it through a second
// descriptor of the same file.
int OpenForReading(int fd, const Rtl::String& name) {
  int reader = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
  if (reader >= 0) return reader;
  reader = ::open(Rtl::ToUtf8(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat a {}, b {};
  if (reader >= 0 &&
      (::fstat(fd, &a) != 0 || ::fstat(reader, &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino)) {
    ::close(reader);
    reader = -1;
  }
  return reader;
}

// Why the file could not grow: Qt keeps the error of the failed write to
// itself, so the volume is asked again.
Rtl::String WhyIncomplete(int fd) {
  const off_t end = ::lseek(fd, 0, SEEK_END);
  const int error = end < 0 ? errno : ::posix_fallocate(fd, end, 1 << 16);
  if (end >= 0 && ::ftruncate(fd, end) != 0) {
    // The file is removed next; its length no longer matters.
  }
  if (error != 0) return Rtl::FromUtf8(std::strerror(error));
  return u"the document was not written completely";
}

}  // namespace

TPdfJobFile::TPdfJobFile(const Rtl::String& target) : fTarget(target) {
  struct stat st {};
  // A link at the target is replaced, not followed; a device or FIFO there
  // would be replaced by a plain file, so it is refused.
  if (::lstat(Rtl::ToUtf8(target).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    throw EPrinter(u"Cannot create the print file \"" + target + u"\": not a regular file");
  try {
    fFile = std::make_unique<Rtl::TSafeFile>(target);
  } catch (const Rtl::Exception& e) {
    throw EPrinter(e.Message());
  }
}

TPdfJobFile::~TPdfJobFile() = default;

Rtl::String TPdfJobFile::WriterName() const {
  if (fFile->Handle() >= 0 && ::access("/proc/self/fd", X_OK) == 0)
    return u"/proc/self/fd/" + Rtl::FromUtf8(std::to_string(fFile->Handle()));
  return fFile->TempName();
}

void TPdfJobFile::Commit() {
  const int reader = OpenForReading(fFile->Handle(), fFile->TempName());
  const bool whole = reader >= 0 && PdfIsWhole(reader);
  if (reader >= 0) ::close(reader);
  if (!whole) {
    const Rtl::String text = FailureText();
    Discard();
    throw EPrinter(text);
  }
  try {
    fFile->Commit();
  } catch (const Rtl::Exception& e) {
    throw EPrinter(e.Message());
  }
}

Rtl::String TPdfJobFile::FailureText() const {
  const Rtl::String why = fFile->Handle() >= 0 ? WhyIncomplete(fFile->Handle()) : u"the file is closed";
  return u"Cannot write the print file \"" + fTarget + u"\": " + why;
}

void TPdfJobFile::Discard() noexcept { fFile->Discard(); }

}  // namespace Controls
