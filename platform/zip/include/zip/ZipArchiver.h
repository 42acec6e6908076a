#pragma once
// The archiver: builds a zip archive from files, in memory or in a file, and
// lists and safely extracts the entries of an archive on disk.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/String.h"

namespace Zip {

class EZipError : public Rtl::Exception { public: using Rtl::Exception::Exception; };
// An extraction ended because its caller asked it to stop.
class EZipStopped : public EZipError { public: using EZipError::EZipError; };

struct TZipEntryInfo {
  int64_t Index = 0;
  Rtl::String Name;           // as stored (UTF-8 decoded, '/' separated)
  int64_t Size = 0;           // declared uncompressed size
  int64_t CompressedSize = 0;
  uint32_t Crc = 0;
  Rtl::TDateTime Modified = 0;
  bool IsDirectory = false;
  bool IsSymlink = false;
};

class TZipArchiver {
public:
  TZipArchiver();
  ~TZipArchiver();
  TZipArchiver(const TZipArchiver&) = delete;
  TZipArchiver& operator=(const TZipArchiver&) = delete;

  // ---- writing ----
  // Starts a new, empty archive in memory.
  void OpenNewInMemory();
  // Starts a new, empty archive to be written to fileName, which must not
  // exist; the archive is written beside it (created exclusively) and
  // renamed to fileName by CloseArchive, so the folder should be private.
  void OpenNewFile(const Rtl::String& fileName);
  // Masks of the files AddFiles adds (full names or names with wildcards in
  // the file-name part).
  std::vector<Rtl::String>& FileMasks() { return FFileMasks; }
  // Adds the files matching FileMasks, each stored under its file name;
  // compression level 0..9. Returns the number added.
  int32_t AddFiles(int32_t compressionLevel = 9);
  // Entries in the archive being written or read.
  int64_t GetEntryCount() const;
  // Finishes the archive; returns its bytes for an archive in memory, and
  // nothing for one written to a file.
  std::vector<uint8_t> CloseArchive();
  // While CloseArchive compresses and writes: progress gets the share done
  // (0 to 1) as it grows; when cancel returns true the write stops and
  // CloseArchive raises EZipError. Either may be empty.
  void SetWriteCallbacks(std::function<void(double done)> progress, std::function<bool()> cancel);

  // ---- reading ----
  // Opens an archive file for listing and extraction; raises EZipError for a
  // file that is not a readable archive.
  void OpenArchiveFile(const Rtl::String& fileName);
  // Opens archive bytes held in memory (copied).
  void OpenArchiveBytes(const std::vector<uint8_t>& bytes);
  std::vector<TZipEntryInfo> Entries() const;
  // Extracts one entry to a file (made or emptied, never through a link),
  // refusing more than maxBytes of output; checks the entry's size and CRC.
  // Raises EZipError on any failure (the partial output is removed).
  void ExtractEntry(int64_t index, const Rtl::String& destFileName, int64_t maxBytes);
  // Extracts one entry into the open file fd (which the caller made and
  // closes; destFileName names it in messages), writing at most maxBytes.
  // keepGoing, when given, is asked about once per MiB; a false answer stops
  // the extraction with EZipStopped. Raises EZipError on any failure; written
  // then holds what was written before it (the caller removes the file).
  struct TExtractControl {
    std::function<bool()> keepGoing;
    int64_t written = 0;
  };
  void ExtractEntryTo(int64_t index, int fd, const Rtl::String& destFileName, int64_t maxBytes,
                      TExtractControl& control);
  void Close();

  // What keeps an entry name from being placed under a folder: a control
  // character in it, or its leading outside (empty, absolute, a ".." part, a
  // drive letter or backslash tricks).
  enum class TEntryNameFault { None, ControlCharacter, LeadsOutside };
  static TEntryNameFault EntryNameFault(const Rtl::String& name);
  static bool IsSafeEntryName(const Rtl::String& name) { return EntryNameFault(name) == TEntryNameFault::None; }

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
  std::vector<Rtl::String> FFileMasks;
  std::function<void(double)> FWriteProgress;
  std::function<bool()> FWriteCancel;
  std::exception_ptr FWriteError;
};

}  // namespace Zip
