/*
 * Opens, copies and publishes the chunker's files through owned descriptors. New data goes into a
 * TPendingFile's temporary sibling: Finish syncs and closes it, MoveInto renames it over the final
 * name, and destruction without a move deletes it. CopyChecksummed moves the bytes between streams
 * and returns their CRC. Failures on that path raise Rtl exceptions, while the name parsers and
 * file comparisons just answer false and RemoveLeftovers gives up silently.
 */
#include "file_chunker_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>
#include <string_view>

#include "Bare_assemb.h"
#include "file_chunker_digest.h"
#include "file_chunker_layout.h"
#include "file_chunker_manifest.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"
#include "rtl/SafeFile.h"
#include "rtl/SiblingFile.h"

namespace file_chunker::files {

TOwnedHandleStream::~TOwnedHandleStream() { Close(); }

int TOwnedHandleStream::Close() {
  // FHandle is -1 once closed, so the destructor can follow an explicit Close. It is reset even
  // when close fails, because Linux has released the descriptor by then and a retry could close
  // one reused elsewhere.
  if (FHandle < 0) return 0;
  const int result = ::close(FHandle) == 0 ? 0 : errno;
  FHandle = -1;
  return result;
}

std::unique_ptr<TOwnedHandleStream> OpenRegularForReading(const String& fileName) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
  const int fd = ::open(Rtl::ToUtf8(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw Rtl::EFOpenError(Rtl::FileErrorText(u"Cannot open file", fileName, errno));
  // From here the stream owns fd, so the throws below close it. Checking the open descriptor
  // rather than the path means the file tested is the one that will be read.
  auto stream = std::make_unique<TOwnedHandleStream>(fd, fileName);
  struct stat st{};
  if (::fstat(fd, &st) != 0) throw Rtl::EFOpenError(Rtl::FileErrorText(u"Cannot open file", fileName, errno));
  if (!S_ISREG(st.st_mode)) throw Rtl::EFOpenError(u"Cannot open file \"" + fileName + u"\": not a regular file");
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return stream;
}

TPendingFile::TPendingFile(const String& target) : fTarget(target) {
  const int fd = Rtl::CreateSiblingFile(target, fName);
  fStream = std::make_unique<TOwnedHandleStream>(fd, fName);
}

TPendingFile::~TPendingFile() {
  fStream.reset();
  // After a successful move fName no longer names this file, so there is nothing to remove.
  if (!fMoved) ::unlink(Rtl::ToUtf8(fName).c_str());
}

void TPendingFile::Flush() {
  if (const int error = Rtl::SyncFile(fStream->Handle()); error != 0)
    throw Rtl::EWriteError(Rtl::FileErrorText(u"Cannot write file", fTarget, error));
}

void TPendingFile::Finish() {
  // Returns at once when already closed, which lets a caller Finish, inspect the file by Name()
  // and then call MoveInto.
  if (fStream->Handle() < 0) return;
  Flush();
  if (const int error = fStream->Close(); error != 0)
    throw Rtl::EWriteError(Rtl::FileErrorText(u"Cannot write file", fTarget, error));
}

void TPendingFile::MoveInto(const String& newName) {
  // The data must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  Finish();
  // rename replaces a link planted at newName, never what it points to.
  if (::rename(Rtl::ToUtf8(fName).c_str(), Rtl::ToUtf8(newName).c_str()) != 0)
    throw Rtl::EFCreateError(Rtl::FileErrorText(u"Cannot create file", newName, errno));
  // Set before the folder sync: if that raises, the file already stands under newName and the
  // destructor must leave it alone.
  fMoved = true;
  if (const int error = Rtl::SyncParentFolder(newName); error != 0)
    throw Rtl::EWriteError(Rtl::FileErrorText(u"Cannot write file", newName, error));
}

namespace {

bool IsAllZero(const uint8_t* block, size_t size) {
  // Comparing the block with itself shifted by one byte shows that each byte equals the next, so a
  // zero first byte makes them all zero. For 00 00 05, 00 00 differs from 00 05. The size test
  // keeps block[0] from being read in an empty block.
  return size == 0 || (block[0] == 0 && std::memcmp(block, block + 1, size - 1) == 0);
}

}  // namespace

uint32_t CopyChecksummed(Rtl::TStream& source, Rtl::TStream& target, int32_t count, int writeBackFd,
                         TBackgroundDigest* digest) {
  if (count < 0) throw Rtl::EReadError(u"Negative copy count");
  std::vector<uint8_t> buffer;
  if (!digest) buffer.resize(static_cast<size_t>(std::min(count, layout::CopyBlockSize)));
  uint32_t crc = 0;
  int32_t remaining = count;
  // Write-back needs absolute file offsets, so counting starts at the target's position. Without
  // write-back the value is not used for any offset.
  int64_t written = writeBackFd >= 0 ? target.Position() : 0;
  // Blocks further back than this are waited for as the copy goes on, so
  // the disk works all along and the flush at the end has little to wait for.
  constexpr int64_t kInFlight = 8 * int64_t{layout::CopyBlockSize};
  // Everything before settled has been waited for. Starting at 0 with 1 MiB blocks, the ninth
  // block brings written to 9 MiB, past the 8 MiB window, so the first 1 MiB is waited for and
  // settled becomes 1 MiB.
  int64_t settled = written;
  // A block of zeros is skipped over in the new file rather than written, so
  // that sparse data (disk images, preallocated recordings) stays sparse.
  bool endsInHole = false;
  while (remaining > 0) {
    const int32_t m = std::min(remaining, layout::CopyBlockSize);
    // Give moves the buffer away at the end of each round, so each block has to take another.
    if (digest) buffer = digest->Take();
    source.ReadBuffer(buffer.data(), m);
    crc = Bare_assemb::My4ChecksumUpdate(crc, buffer.data(), m);
    // The checksum above already includes the zeros. Skipping is limited to write-back mode
    // because seeking over a range leaves zeros only where the file had no older bytes.
    endsInHole = writeBackFd >= 0 && IsAllZero(buffer.data(), static_cast<size_t>(m));
    if (endsInHole) {
      if (target.Seek(m, Rtl::TSeekOrigin::soCurrent) < 0) throw Rtl::EWriteError(Rtl::FromUtf8(std::strerror(errno)));
    } else {
      target.WriteBuffer(buffer.data(), m);
    }
    // Hashed on the digest's own thread while the next block is copied.
    if (digest) digest->Give(std::move(buffer), static_cast<size_t>(m));
    written += m;
    if (writeBackFd >= 0 && !endsInHole) {
      StartWriteBack(writeBackFd, written - m, m);
      if (written - settled > kInFlight) {
        ::sync_file_range(writeBackFd, static_cast<off_t>(settled), static_cast<off_t>(written - kInFlight - settled),
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        settled = written - kInFlight;
      }
    }
    remaining -= m;
  }
  // Seeking does not lengthen a file. If the last block, ending at 3 MiB, was skipped, the size
  // may still be 2 MiB and has to be set.
  if (endsInHole && target.Size() < written) target.SetSize(written);
  return crc;
}

// Only starts the writing and ignores the result; it neither waits nor covers metadata, so
// TPendingFile::Flush is still needed.
void StartWriteBack(int fd, int64_t offset, int64_t count) {
  ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
}

bool ParseCount(std::u16string_view text, int64_t& value) {
  // Ten digits cannot overflow int64_t. Refusing a leading zero also refuses "0" itself. Use value
  // only on true: "12x" fails after value has become 12.
  if (text.empty() || text.size() > 10 || text[0] == u'0') return false;
  value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  return true;
}

bool ParseChunkName(const String& fileName, int32_t& number, int32_t& count) {
  std::u16string_view name(fileName);
  constexpr std::u16string_view head = u"chunk ", middle = u" of ", tail = u".tmp";
  // "chunk 3 of 12.tmp" is cut down to "3 of 12", giving k = 3 and n = 12. The length test keeps
  // the subtraction below from wrapping.
  if (!name.starts_with(head) || !name.ends_with(tail) || name.size() < head.size() + tail.size()) return false;
  name = name.substr(head.size(), name.size() - head.size() - tail.size());
  const size_t of = name.find(middle);
  int64_t k = 0, n = 0;
  if (of == std::u16string_view::npos || !ParseCount(name.substr(0, of), k) ||
      !ParseCount(name.substr(of + middle.size()), n) || k > n || n > INT32_MAX)
    return false;
  // k <= n <= INT32_MAX holds here, so neither cast loses anything. On false both outputs are left
  // untouched.
  number = static_cast<int32_t>(k);
  count = static_cast<int32_t>(n);
  return true;
}

bool IsChunkFileName(const String& fileName) {
  int32_t number = 0, count = 0;
  return ParseChunkName(fileName, number, count);
}

void RemoveLeftovers(const String& folder, const std::function<bool(const String& base)>& ours, bool withSuffix) {
  // An empty folder stands for the root, as it does once the trailing delimiter has been cut from
  // "/".
  const std::string path = folder.empty() ? std::string("/") : Rtl::ToUtf8(folder);
  const int dirFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = ::fdopendir(dirFd);
  // fdopendir takes over dirFd only on success, after which closedir closes it; on failure it must
  // be closed here.
  if (!dir) {
    ::close(dirFd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    std::string base;
    if (!Rtl::IsOrphanedSibling(name, base, withSuffix) || !ours(Rtl::FromUtf8(base))) continue;
    struct stat st{};
    // A symbolic link is judged as a link, not by its target, so it fails the regular-file test
    // and stays.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(dirFd, name.c_str(), 0);
  }
  ::closedir(dir);
}

bool HoldsChunkOf(const String& fileName, int32_t number, int32_t count) {
  try {
    auto chunk = OpenRegularForReading(fileName);
    if (number == 1) {
      // With an 8-byte name the count is read at offset 1 + 8 + 19 = 28, and the chunk number
      // follows at 32.
      const int64_t nameLength = layout::ReadLE<uint8_t>(*chunk);
      // zipped, pack level, chunk size, attributes, modified: 19 bytes
      chunk->SetPosition(1 + nameLength + 19);
      if (layout::ReadLE<int32_t>(*chunk) != count) return false;
    }
    // The stored number counts from 0, so chunk 3 holds 2. Chunks after the first begin with it
    // directly.
    return layout::ReadLE<int32_t>(*chunk) == number - 1;
  } catch (const Rtl::Exception&) {
    return false;  // cannot be read, or too short
  }
}

bool SameFile(const String& a, const String& b) {
  struct stat sa{}, sb{};
  // stat follows links, so a link and its target count as the same file. Inode numbers are unique
  // only within one device, hence both comparisons.
  return ::stat(Rtl::ToUtf8(a).c_str(), &sa) == 0 && ::stat(Rtl::ToUtf8(b).c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace file_chunker::files
