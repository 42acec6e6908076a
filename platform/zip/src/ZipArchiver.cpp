/*
 * Wraps libzip for building archives and for listing and extracting them, with failures raised as
 * EZipError. One Impl holds the current archive, and each open call first discards the previous
 * one. For writing, an open call is followed by AddFiles and then CloseArchive, where libzip does
 * the compressing and the output is produced. For reading, an open call is followed by Entries and
 * the extract methods, which address entries by libzip's index. ExtractEntry manages the
 * destination file and leaves the copying and checking to ExtractEntryTo.
 */
#include "zip/ZipArchiver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>

#include "rtl/Files.h"
#include "rtl/Paths.h"

namespace Zip {

using Rtl::String;

namespace {

// The text belongs to the error object, so take this copy before zip_error_fini.
String LibzipError(zip_error_t* e) { return Rtl::FromUtf8(zip_error_strerror(e)); }

// The text belongs to the archive, so callers must fetch it before Reset discards the archive.
String ArchiveError(zip_t* za) { return Rtl::FromUtf8(zip_strerror(za)); }

// libzip refuses an archive whose directory names an entry twice, and says
// "File already exists", which reads as if the reader had tried to write.
String OpenError(zip_error_t* e) {
  if (zip_error_code_zip(e) == ZIP_ER_EXISTS) return u"two of its entries have the same name";
  return LibzipError(e);
}

[[noreturn]] void Fail(const String& what) { throw EZipError(what); }

}  // namespace

// Owns the libzip handles. A null Archive means nothing is open; Writing tells a new archive from
// one opened for reading and matters only while Archive is set.
struct TZipArchiver::Impl {
  zip_t* Archive = nullptr;
  zip_source_t* MemorySource = nullptr;  // the buffer a new archive is written to
  bool Writing = false;

  ~Impl() { Reset(); }
  // Drops everything without saving: zip_discard abandons pending changes. The pointers are
  // nulled, so calling it again is harmless.
  void Reset() {
    if (Archive) zip_discard(Archive);
    Archive = nullptr;
    if (MemorySource) zip_source_free(MemorySource);
    MemorySource = nullptr;
    Writing = false;
  }
  // Takes over the caller's reference to src: on success the archive holds it, while on failure
  // libzip leaves it with us and it is freed here. The message is built before zip_error_fini
  // releases its text.
  void OpenSource(zip_source_t* src, int flags) {
    zip_error_t err;
    zip_error_init(&err);
    Archive = zip_open_from_source(src, flags, &err);
    if (!Archive) {
      String msg = OpenError(&err);
      zip_error_fini(&err);
      zip_source_free(src);
      Fail(u"Cannot open archive: " + msg);
    }
    zip_error_fini(&err);
  }
};

TZipArchiver::TZipArchiver() : FImpl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TZipArchiver::~TZipArchiver() = default;

void TZipArchiver::OpenNewInMemory() {
  FImpl->Reset();
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_error_fini(&err);
  if (!src) Fail(u"Cannot create an archive in memory");
  // The archive releases one reference when it closes. This second one keeps the buffer alive for
  // CloseArchive, and Reset gives it back, also when OpenSource fails.
  zip_source_keep(src);  // we read the bytes back after closing
  FImpl->MemorySource = src;
  FImpl->OpenSource(src, ZIP_TRUNCATE);
  // Set only after the open succeeded, since Reset cleared it and OpenSource throws on failure.
  FImpl->Writing = true;
}

void TZipArchiver::OpenNewFile(const String& fileName) {
  FImpl->Reset();
  int err = 0;
  // ZIP_EXCL makes an existing file an error instead of opening it for change. Nothing is written
  // until CloseArchive.
  FImpl->Archive = zip_open(Rtl::ToUtf8(fileName).c_str(), ZIP_CREATE | ZIP_EXCL, &err);
  if (!FImpl->Archive) {
    // zip_open reports a bare code, so an error object is built around it to get the message.
    zip_error_t e;
    zip_error_init_with_code(&e, err);
    String msg = LibzipError(&e);
    zip_error_fini(&e);
    Fail(u"Cannot create archive \"" + fileName + u"\": " + msg);
  }
  FImpl->Writing = true;
}

// Only queues the files: libzip reads their contents during CloseArchive, so they must stay in
// place and unchanged until then.
int32_t TZipArchiver::AddFiles(int32_t compressionLevel) {
  if (!FImpl->Archive || !FImpl->Writing) Fail(u"No archive open for writing");
  int32_t added = 0;
  for (const String& mask : FFileMasks) {
    std::vector<String> files;
    String name = Rtl::ExtractFileName(mask);
    // A mask without wildcards is taken as one exact file, and adds nothing if that file does not
    // exist.
    if (name.find_first_of(u"*?") == String::npos) {
      if (Rtl::FileExists(mask)) files.push_back(mask);
    } else {
      Rtl::TSearchRec r;
      String dir = Rtl::ExtractFilePath(mask);
      // The search yields bare names, so the mask's folder is put back in front. FindFirst and
      // FindNext return 0 as long as there is a match.
      for (int e = Rtl::FindFirst(mask, Rtl::faAnyFile & ~Rtl::faDirectory, r); e == 0; e = Rtl::FindNext(r))
        files.push_back(dir + r.Name);
      Rtl::FindClose(r);
    }
    for (const String& f : files) {
      zip_error_t err;
      zip_error_init(&err);
      zip_source_t* s = zip_source_file_create(Rtl::ToUtf8(f).c_str(), 0, -1, &err);
      zip_error_fini(&err);
      if (!s) Fail(u"Cannot read file for archive: " + f);
      // Entries are stored without their folder, so files of the same name from two folders
      // collide; ZIP_FL_OVERWRITE lets the later one replace the earlier.
      zip_int64_t idx = zip_file_add(FImpl->Archive, Rtl::ToUtf8(Rtl::ExtractFileName(f)).c_str(), s,
                                     ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      if (idx < 0) {
        // The archive takes the source over only when the add succeeds; after a failure it is
        // still ours to free.
        zip_source_free(s);
        Fail(u"Cannot add file to archive: " + ArchiveError(FImpl->Archive));
      }
      // Level 0 stores the data as it is; 1 to 9 go to deflate as its level.
      zip_set_file_compression(FImpl->Archive, static_cast<zip_uint64_t>(idx),
                               compressionLevel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                               static_cast<zip_uint32_t>(compressionLevel));
      ++added;
    }
  }
  return added;
}

int64_t TZipArchiver::GetEntryCount() const {
  if (!FImpl->Archive) return 0;
  return zip_get_num_entries(FImpl->Archive, 0);
}

// Finishes a new archive, or just closes one opened for reading. With nothing open it returns no
// bytes.
std::vector<uint8_t> TZipArchiver::CloseArchive() {
  std::vector<uint8_t> bytes;
  if (!FImpl->Archive) return bytes;
  if (!FImpl->Writing) {
    Close();
    return bytes;
  }
  // The callbacks run inside libzip: an exception stops the write and is
  // raised again once zip_close has returned.
  FWriteError = nullptr;
  // The 0.01 limits progress calls to steps of about one percent.
  if (FWriteProgress)
    zip_register_progress_callback_with_state(
        FImpl->Archive, 0.01,
        [](zip_t*, double done, void* state) {
          auto* self = static_cast<TZipArchiver*>(state);
          try {
            // After a callback has thrown, progress is not reported again while libzip winds down.
            if (!self->FWriteError) self->FWriteProgress(done);
          } catch (...) {
            self->FWriteError = std::current_exception();
          }
        },
        nullptr, this);
  // Registered for progress alone too: the progress callback has no way to stop libzip, so its
  // exception takes effect through this one's return value.
  if (FWriteCancel || FWriteProgress)
    zip_register_cancel_callback_with_state(
        FImpl->Archive,
        [](zip_t*, void* state) {
          auto* self = static_cast<TZipArchiver*>(state);
          try {
            // Exceptions are held here because they must not pass through libzip's C code.
            // Returning 1 makes zip_close fail.
            if (!self->FWriteError && self->FWriteCancel && self->FWriteCancel()) return 1;
          } catch (...) {
            self->FWriteError = std::current_exception();
          }
          return self->FWriteError ? 1 : 0;
        },
        nullptr, this);
  // A failed zip_close leaves the archive open, so both ways out discard it. A callback's own
  // exception is raised unchanged; a plain cancel ends in the EZipError below.
  if (zip_close(FImpl->Archive) != 0) {
    if (FWriteError) {
      FImpl->Reset();
      std::rethrow_exception(FWriteError);
    }
    String msg = ArchiveError(FImpl->Archive);
    FImpl->Reset();
    Fail(u"Cannot finish archive: " + msg);
  }
  // zip_close has already freed the archive. Without this, Reset would discard it a second time.
  FImpl->Archive = nullptr;
  zip_source_t* src = FImpl->MemorySource;
  zip_stat_t st;
  // src is null for an archive written to a file, which therefore returns no bytes.
  if (src && zip_source_stat(src, &st) == 0 && zip_source_open(src) == 0) {
    bytes.resize(static_cast<size_t>(st.size));
    zip_int64_t n = bytes.empty() ? 0 : zip_source_read(src, bytes.data(), st.size);
    zip_source_close(src);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) bytes.clear();
  }
  FImpl->Reset();
  return bytes;
}

// The callbacks are picked up by the next CloseArchive and stay set for later archives until
// replaced.
void TZipArchiver::SetWriteCallbacks(std::function<void(double done)> progress, std::function<bool()> cancel) {
  FWriteProgress = std::move(progress);
  FWriteCancel = std::move(cancel);
}

void TZipArchiver::OpenArchiveFile(const String& fileName) {
  FImpl->Reset();
  int err = 0;
  // ZIP_CHECKCONS asks libzip for stricter consistency checks and fails the open if they do not
  // hold. Writing stays false, so AddFiles refuses this archive.
  FImpl->Archive = zip_open(Rtl::ToUtf8(fileName).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!FImpl->Archive) {
    zip_error_t e;
    zip_error_init_with_code(&e, err);
    String msg = OpenError(&e);
    zip_error_fini(&e);
    Fail(u"Cannot open archive \"" + fileName + u"\": " + msg);
  }
}

void TZipArchiver::OpenArchiveBytes(const std::vector<uint8_t>& bytes) {
  FImpl->Reset();
  zip_error_t err;
  zip_error_init(&err);
  // The copy must come from malloc because the source is told to release it with free. At least
  // one byte is requested, since malloc(0) may return null and would look like lack of memory.
  void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!copy) Fail(u"Out of memory");
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  zip_source_t* src = zip_source_buffer_create(copy, bytes.size(), 1, &err);
  zip_error_fini(&err);
  if (!src) {
    // The source was not made, so nobody else will free the copy.
    std::free(copy);
    Fail(u"Cannot read archive bytes");
  }
  FImpl->OpenSource(src, ZIP_RDONLY | ZIP_CHECKCONS);
}

std::vector<TZipEntryInfo> TZipArchiver::Entries() const {
  std::vector<TZipEntryInfo> out;
  if (!FImpl->Archive) return out;
  zip_int64_t n = zip_get_num_entries(FImpl->Archive, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    // An entry that cannot be read is left out. Callers must therefore extract by Index, not by
    // position in the returned list.
    if (zip_stat_index(FImpl->Archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    TZipEntryInfo e;
    e.Index = i;
    // libzip marks which fields it filled in; a field without its bit is not read and gets an
    // empty or zero value.
    e.Name = (st.valid & ZIP_STAT_NAME) && st.name ? Rtl::FromUtf8(st.name) : String();
    e.Size = (st.valid & ZIP_STAT_SIZE) ? static_cast<int64_t>(st.size) : 0;
    e.CompressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<int64_t>(st.comp_size) : 0;
    e.Crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
    e.Modified = (st.valid & ZIP_STAT_MTIME) ? Rtl::UnixToDateTime(static_cast<double>(st.mtime)) : 0;
    e.IsDirectory = !e.Name.empty() && e.Name.back() == u'/';
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    // For entries made on Unix the file mode sits in the upper 16 bits of the attributes:
    // 0xA1FF0000 gives 0xA1FF, octal 120777, a symbolic link. Other systems use these bits
    // differently, so they are skipped.
    if (zip_file_get_external_attributes(FImpl->Archive, static_cast<zip_uint64_t>(i), 0, &opsys, &attr) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
      mode_t mode = static_cast<mode_t>(attr >> 16);
      e.IsSymlink = S_ISLNK(mode);
      if (S_ISDIR(mode)) e.IsDirectory = true;
    }
    out.push_back(std::move(e));
  }
  return out;
}

void TZipArchiver::ExtractEntry(int64_t index, const String& destFileName, int64_t maxBytes) {
  std::string dest = Rtl::ToUtf8(destFileName);
  // O_NOFOLLOW refuses a destination that is itself a link; links in its folders are still
  // followed. An existing file is emptied.
  int fd = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) Fail(Rtl::FileErrorText(u"Cannot create", destFileName, errno));
  TExtractControl control;
  try {
    ExtractEntryTo(index, fd, destFileName, maxBytes, control);
  } catch (...) {
    ::close(fd);
    ::unlink(dest.c_str());
    // By now the descriptor is closed and the partial file removed, and the original exception,
    // EZipStopped included, goes on to the caller.
    throw;
  }
  // Some write errors show up only at close, so its result decides too. errno is saved before
  // unlink can change it.
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(dest.c_str());
    Fail(Rtl::FileErrorText(u"Cannot write", destFileName, err));
  }
}

void TZipArchiver::ExtractEntryTo(int64_t index, int fd, const String& destFileName, int64_t maxBytes,
                                  TExtractControl& control) {
  // Reset before the first check, so that after any failure the caller finds only what this call
  // wrote.
  control.written = 0;
  if (!FImpl->Archive) Fail(u"No archive open");
  zip_stat_t st;
  // A negative index becomes a huge unsigned number and is turned down here as well.
  if (zip_stat_index(FImpl->Archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) Fail(u"No such entry in archive");
  // Refuses early on the declared size; the loop below checks the real amount, as the declaration
  // may be false or absent.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(maxBytes))
    Fail(u"Archive entry is larger than allowed");
  // The smart pointer closes the entry on every way out, including the throws below.
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> zf(
      zip_fopen_index(FImpl->Archive, static_cast<zip_uint64_t>(index), 0), zip_fclose);
  if (!zf) Fail(u"Cannot read archive entry: " + ArchiveError(FImpl->Archive));
  constexpr size_t kBlock = size_t{1} << 16;
  constexpr int64_t kAskEvery = int64_t{1} << 20;
  std::vector<char> buf(kBlock);
  int64_t askedAt = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    // One byte more than allowed is enough to know the entry lies about its size.
    zip_uint64_t want =
        static_cast<zip_uint64_t>(std::min<int64_t>(static_cast<int64_t>(kBlock), maxBytes - control.written + 1));
    // With maxBytes 100 and nothing written, want is 101. An entry of 101 bytes or more is thus
    // noticed.
    zip_int64_t n = zip_fread(zf.get(), buf.data(), want);
    if (n < 0) Fail(u"Damaged archive entry: " + Rtl::FromUtf8(zip_file_strerror(zf.get())));
    if (n == 0) break;
    // Tested before the block is written, so the file never grows beyond maxBytes.
    if (control.written + n > maxBytes) Fail(u"Archive entry is larger than allowed");
    // Must come before the write loop, which counts n down to zero.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buf.data()), static_cast<uInt>(n));
    // write may take only part of the block, so the rest is offered again. A call interrupted by a
    // signal is repeated; one that accepts nothing is reported as a full disk, which also prevents
    // an endless loop.
    for (const char* p = buf.data(); n > 0;) {
      ssize_t w = ::write(fd, p, static_cast<size_t>(n));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) Fail(Rtl::FileErrorText(u"Cannot write", destFileName, w < 0 ? errno : ENOSPC));
      p += w;
      n -= w;
      control.written += w;
    }
    // With full 64 KiB blocks the question comes after every 16th. An entry under 1 MiB is never
    // asked about.
    if (control.keepGoing && control.written - askedAt >= kAskEvery) {
      askedAt = control.written;
      if (!control.keepGoing()) throw EZipStopped(u"Stopped");
    }
  }
  if ((st.valid & ZIP_STAT_CRC) && static_cast<uint32_t>(crc) != st.crc) Fail(u"Archive entry fails its CRC check");
  // Catches data that ended before the declared size was reached.
  if ((st.valid & ZIP_STAT_SIZE) && static_cast<zip_uint64_t>(control.written) != st.size)
    Fail(u"Archive entry has the wrong size");
}

// A new archive that was not finished with CloseArchive is lost.
void TZipArchiver::Close() { FImpl->Reset(); }

TZipArchiver::TEntryNameFault TZipArchiver::EntryNameFault(const String& name) {
  // Runs first, so a name with both faults is reported as ControlCharacter.
  for (char16_t c : name)
    if (c < 0x20) return TEntryNameFault::ControlCharacter;
  if (name.empty() || name[0] == u'/' || name[0] == u'\\') return TEntryNameFault::LeadsOutside;
  if (name.size() >= 2 && name[1] == u':') return TEntryNameFault::LeadsOutside;  // a drive letter
  size_t start = 0;
  // Splits at both kinds of slash and compares whole parts: "a/../b" is refused, "a..b" passes.
  // For "a/.." the parts are "a" and "..", after which start is 5, past the size of 4, and the
  // loop ends.
  while (start <= name.size()) {
    size_t end = name.find_first_of(u"/\\", start);
    if (end == String::npos) end = name.size();
    String part = name.substr(start, end - start);
    if (part == u"..") return TEntryNameFault::LeadsOutside;
    start = end + 1;
  }
  return TEntryNameFault::None;
}

}  // namespace Zip
