#pragma once
// File-system pieces of the chunker: opening only regular files, writing a
// file beside its name and moving it into place once it is on disk, and
// recognising the names of chunk files.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "rtl/Streams.h"
#include "rtl/String.h"

namespace file_chunker {
class TBackgroundDigest;
}

namespace file_chunker::files {

using Rtl::String;

// A stream on a descriptor it owns.
class TOwnedHandleStream : public Rtl::THandleStream {
public:
  TOwnedHandleStream(int fd, String fileName) : Rtl::THandleStream(fd), fFileName(std::move(fileName)) {}
  ~TOwnedHandleStream() override;
  TOwnedHandleStream(const TOwnedHandleStream&) = delete;
  TOwnedHandleStream& operator=(const TOwnedHandleStream&) = delete;
  const String& FileName() const { return fFileName; }
  // Closes now; 0 or the errno of a failed close.
  int Close();

private:
  String fFileName;
};

// Opens a regular file for reading. A FIFO, device or folder is refused
// (EFOpenError naming the file) without waiting for a writer to appear.
std::unique_ptr<TOwnedHandleStream> OpenRegularForReading(const String& fileName);

// A file written under a fresh name beside its target, created exclusively
// and never through a link; Commit flushes it, renames it over the target
// and flushes the folder. Removed unless committed.
class TPendingFile {
public:
  explicit TPendingFile(const String& target);
  ~TPendingFile();
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;
  const String& Target() const { return fTarget; }
  const String& Name() const { return fName; }
  Rtl::THandleStream& Stream() { return *fStream; }
  // Flushes the data; raises EWriteError naming the target.
  void Flush();
  // Flushes and closes the file; raises EWriteError naming the target.
  void Finish();
  // Renames the finished file to newName (the target by default) and
  // flushes its folder; raises EFCreateError naming newName.
  void MoveInto(const String& newName);
  void MoveInto() { MoveInto(fTarget); }

private:
  String fTarget;
  String fName;
  std::unique_ptr<TOwnedHandleStream> fStream;
  bool fMoved = false;
};

// Copies exactly count bytes from source to target and returns their
// CRC-32; a short read raises EReadError. With writeBackFd >= 0 (target's
// descriptor, a new file being extended) each block is handed to the disk as
// soon as it is written and blocks of zeros are left as holes; with a digest,
// every block is also fed to it.
uint32_t CopyChecksummed(Rtl::TStream& source, Rtl::TStream& target, int32_t count, int writeBackFd,
                         TBackgroundDigest* digest = nullptr);

// Asks the kernel to start writing [offset, offset + count) of fd to disk now,
// so that a later flush has little left to wait for.
void StartWriteBack(int fd, int64_t offset, int64_t count);

// True for "chunk <k> of <n>.tmp" with 1 <= k <= n and no leading zeros;
// ParseChunkName also gives k and n.
bool IsChunkFileName(const String& fileName);
bool ParseChunkName(const String& fileName, int32_t& number, int32_t& count);
// A positive decimal number of at most ten digits without leading zeros, all of text.
bool ParseCount(std::u16string_view text, int64_t& value);

// Removes the files "<base>.~<pid>-<n>" in folder that a run killed before it
// could move them into place left behind: only regular files, only those
// whose process no longer exists, only for bases that ours(base) accepts.
// withSuffix also takes "<base>.~<pid>-<n>.<anything>", the names a library
// gives the files it writes beside one of ours.
void RemoveLeftovers(const String& folder, const std::function<bool(const String& base)>& ours,
                     bool withSuffix = false);

// True when fileName is a regular file that begins as chunk number of a set
// of count chunks does (chunk 1: a header with that count).
bool HoldsChunkOf(const String& fileName, int32_t number, int32_t count);

// Same device and inode; false when either cannot be examined.
bool SameFile(const String& a, const String& b);

}  // namespace file_chunker::files
