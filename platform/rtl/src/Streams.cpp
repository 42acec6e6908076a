/*
 * Implements byte streams over file descriptors, files and memory behind one Read, Write and Seek
 * interface. Read and Write may transfer less than asked; ReadBuffer and WriteBuffer wrap them and
 * raise an exception unless the full count went through. They tell a system error from plain end
 * of data by errno, which they clear before the call. Files add opening and closing to the
 * descriptor stream.
 */
#include "rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "rtl/Exception.h"

namespace Rtl {

// ---- TStream ----

namespace {

// "<what> "<file>": <reason>" for a file stream, "Stream <what>: <reason>"
// for others. A short transfer without a system error is the data's end
// (reading) or a stream that takes no more (writing).
String TransferErrorText(const TStream& stream, StringView fileWhat, StringView streamWhat, int error,
                         StringView withoutError) {
  const auto* file = dynamic_cast<const TFileStream*>(&stream);
  if (file && error != 0) return FileErrorText(fileWhat, file->FileName(), error);
  const String reason = error != 0 ? FromUtf8(std::strerror(error)) : String(withoutError);
  if (file) return String(fileWhat) + u" \"" + file->FileName() + u"\": " + reason;
  return String(streamWhat) + u": " + reason;
}

}  // namespace

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count <= 0) return;
  errno = 0;
  // A descriptor read that fails after some bytes returns the partial count with errno still set,
  // so the exception names the system error and not an early end of the data.
  const int64_t got = Read(buffer, count);
  if (got == count) return;
  const int error = errno;
  throw EReadError(TransferErrorText(*this, u"Cannot read file", u"Stream read error", error, u"the data ends early"));
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count <= 0) return;
  errno = 0;
  const int64_t put = Write(buffer, count);
  if (put == count) return;
  const int error = errno;
  throw EWriteError(
      TransferErrorText(*this, u"Cannot write file", u"Stream write error", error, u"the stream takes no more data"));
}

// Measured by seeking to the end and back, so the stream must be seekable; the position is
// restored before returning.
int64_t TStream::Size() {
  int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  int64_t end = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return end;
}

void TStream::SetSize(int64_t) { throw EStreamError(u"Stream size cannot be changed"); }

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // A count of 0 means the whole source from its beginning, wherever its position was.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr int64_t kBuf = 1 << 20;
  std::vector<uint8_t> buf(static_cast<size_t>(std::min(count, kBuf)));
  int64_t left = count;
  while (left > 0) {
    // A copy of 2.5 MiB runs as chunks of 1, 1 and 0.5 MiB. If the source ends early, ReadBuffer
    // raises, and the chunks before that are already written.
    int64_t n = std::min(left, kBuf);
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    left -= n;
  }
  return count;
}

// ---- THandleStream ----

int64_t THandleStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t total = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (total < count) {
    ssize_t n = ::read(FHandle, p + total, static_cast<size_t>(count - total));
    if (n < 0) {
      // A signal interrupted the call before a byte moved, so it is simply repeated.
      if (errno == EINTR) continue;
      // Bytes already read are not lost to a later error; -1 is returned just when nothing was
      // read.
      return total > 0 ? total : -1;
    }
    if (n == 0) break;
    total += n;
  }
  return total;
}

int64_t THandleStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t total = 0;
  auto* p = static_cast<const uint8_t*>(buffer);
  while (total < count) {
    ssize_t n = ::write(FHandle, p + total, static_cast<size_t>(count - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      return total;
    }
    total += n;
  }
  return total;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  return static_cast<int64_t>(r);
}

void THandleStream::SetSize(int64_t newSize) {
  if (::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0)
    throw EStreamError(u"Stream size cannot be changed: " + FromUtf8(std::strerror(errno)));
  // ftruncate leaves the file offset alone. After shrinking, an offset past the new end would make
  // the next write leave a hole.
  if (Position() > newSize) SetPosition(newSize);
}

// ---- TFileStream ----

TFileStream::TFileStream(const String& fileName, uint16_t mode) : THandleStream(-1), FFileName(fileName) {
  std::string path = ToUtf8(fileName);
  if (mode == fmCreate || (mode & 0xFF00) == fmCreate) {
    FHandle = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) throw EFCreateError(FileErrorText(u"Cannot create file", fileName, errno));
    FShareMode = static_cast<uint16_t>(mode & 0x00F0);
    return;
  }
  // The low two bits select the access and bits 4 to 7 the share mode; an access value that is
  // neither write nor read-write opens for reading.
  int access = mode & 0x0003;
  int flags = access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  FShareMode = static_cast<uint16_t>(mode & 0x00F0);
  FHandle = ::open(path.c_str(), flags | O_CLOEXEC);
  if (FHandle < 0) throw EFOpenError(FileErrorText(u"Cannot open file", fileName, errno));
  struct stat st{};
  // POSIX lets a directory be opened for reading, so it has to be refused here. The destructor
  // does not run when a constructor throws, hence the explicit close.
  if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    throw EFOpenError(FileErrorText(u"Cannot open file", fileName, EISDIR));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || FPosition >= Size()) return 0;
  int64_t n = std::min(count, Size() - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // The position may lie past the end. With 4 bytes held and the position at 10, writing 3 bytes
  // grows the data to 13.
  int64_t end = FPosition + count;
  if (end > Size()) FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? FPosition : Size();
  int64_t p = base + offset;
  // Positions before the start are clamped to 0, while those past the end are kept: Read then
  // returns 0 and Write extends the data.
  if (p < 0) p = 0;
  FPosition = p;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) newSize = 0;
  FData.resize(static_cast<size_t>(newSize));
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::LoadFromFile(const String& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  int64_t n = f.Size();
  // The old contents are replaced before the read, so they are gone even if ReadBuffer raises.
  FData.assign(static_cast<size_t>(n), 0);
  f.ReadBuffer(FData.data(), n);
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const String& fileName) const {
  TFileStream f(fileName, fmCreate);
  f.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

// ---- TBytesStream ----

int64_t TBytesStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || FPosition >= FSize) return 0;
  int64_t n = std::min(count, FSize - FPosition);
  std::memcpy(buffer, FData + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

// Taking nothing makes this stream read-only: WriteBuffer sees 0 bytes written with errno clear
// and raises EWriteError saying that the stream takes no more data.
int64_t TBytesStream::Write(const void*, int64_t) { return 0; }

int64_t TBytesStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? FPosition : FSize;
  FPosition = std::max<int64_t>(0, base + offset);
  return FPosition;
}

}  // namespace Rtl
