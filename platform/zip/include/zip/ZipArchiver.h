#pragma once
// The archiver: builds a zip archive in memory from files, and lists and
// safely extracts the entries of an archive on disk.
#include <cstdint>
#include <memory>
#include <vector>

#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/String.h"

namespace Zip {

class EZipError : public Rtl::Exception { public: using Rtl::Exception::Exception; };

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
  // Masks of the files AddFiles adds (full names or names with wildcards in
  // the file-name part).
  std::vector<Rtl::String>& FileMasks() { return FFileMasks; }
  // Adds the files matching FileMasks, each stored under its file name;
  // compression level 0..9. Returns the number added.
  int32_t AddFiles(int32_t compressionLevel = 9);
  // Entries in the archive being written or read.
  int64_t GetEntryCount() const;
  // Finishes the in-memory archive and returns its bytes.
  std::vector<uint8_t> CloseArchive();

  // ---- reading ----
  // Opens an archive file for listing and extraction; raises EZipError for a
  // file that is not a readable archive.
  void OpenArchiveFile(const Rtl::String& fileName);
  // Opens archive bytes held in memory (copied).
  void OpenArchiveBytes(const std::vector<uint8_t>& bytes);
  std::vector<TZipEntryInfo> Entries() const;
  // Extracts one entry to a file, refusing more than maxBytes of output;
  // checks the entry's CRC. Raises EZipError on any failure (the partial
  // output is removed).
  void ExtractEntry(int64_t index, const Rtl::String& destFileName, int64_t maxBytes);
  void Close();

  // True when an entry name is safe to place under a folder: relative, no
  // ".." part, no drive letter or backslash tricks, not empty.
  static bool IsSafeEntryName(const Rtl::String& name);

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
  std::vector<Rtl::String> FFileMasks;
};

}  // namespace Zip
