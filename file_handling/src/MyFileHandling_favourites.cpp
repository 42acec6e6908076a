// The favourites file: the iterator's settings, folder names and listings.
// Layout (little-endian): signature (int32), read zip files (byte), include
// sub-folders (byte), total files (int32), sort order (byte), HeadDir,
// DirMask, FileMask (strings), folder count (int32), then per slot the folder
// name (string) and its listing (TFolderful::SaveToFile).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>

#include "MyFileHandling.h"
#include "MyFileStuffConst.h"
#include "My_types.h"
#include "My_types_mini.h"
#include "Useful_classes.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"
#include "rtl/SafeFile.h"
#include "rtl/Streams.h"

namespace MyFileHandling {

static_assert(std::endian::native == std::endian::little, "the layout is written in the machine's byte order");

namespace {

// The smallest slot: an empty name and a listing's head.
constexpr int64_t kMinSlotBytes = 4 + 14;

using Useful_classes::ReadValue;
using Useful_classes::WriteValue;

// Opens a favourites file for reading without waiting: a FIFO or a device at
// the name is refused at once, as it could never be a favourites file.
int OpenRegularFile(const String& fileName) {
  const int fd = ::open(Rtl::ToUtf8(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw Rtl::EFOpenError(Rtl::FileErrorText(u"Cannot open file", fileName, errno));
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Rtl::EFOpenError(u"Cannot open file \"" + fileName + u"\": not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int32_t RunningToolSignature() {
  uint8_t index = My_types_mini::current_tool_var;
  if (index >= My_types::CurrentSignatureCount)
    throw Rtl::Exception(Rtl::LoadResString(MyFileStuffConst::_QXNoSuchTool) + Rtl::IntToStr(index));
  return My_types::CurrentSignature[index];
}

}  // namespace

void TFileAndDirIterator::WriteFavouritesTo(Rtl::TStream& stream, bool& result) const {
  WriteValue(stream, RunningToolSignature());
  WriteValue(stream, static_cast<uint8_t>(fReadZipfiles ? 1 : 0));
  WriteValue(stream, static_cast<uint8_t>(fIncludeSubDirectories ? 1 : 0));
  WriteValue(stream, fTotal);
  WriteValue(stream, static_cast<uint8_t>(fSortOrder));
  Useful_classes::WriteAString(stream, fHeadDir);
  Useful_classes::WriteAString(stream, fDirMask);
  Useful_classes::WriteAString(stream, fFileMask);
  int32_t n = std::min(fDirs->Count(), static_cast<int32_t>(fFolders.size()));
  WriteValue(stream, n);
  try {
    for (int32_t k = 0; k < n; ++k) {
      const String name = fDirs->Get(k);
      Useful_classes::WriteAString(stream, name);
      if (!result) continue;
      if (const TFolderful* listing = fGetOneFolderful(k)) {
        result = listing->SaveToFile(stream);
      } else {
        // An empty slot reads back as an empty listing.
        TFolderful empty(name);
        empty.FolderIndex = k;
        result = empty.SaveToFile(stream);
      }
    }
  } catch (const std::exception&) {
    result = false;
    throw Rtl::Exception(Rtl::LoadResString(MyFileStuffConst::_QXCannotWriteTo) + fFavouritesFilename);
  }
}

bool TFileAndDirIterator::SaveFavourites() {
  const Rtl::TOperationScope busy(fBusy, u"SaveFavourites");
  bool result = true;
  const String target = fFavouritesFilename;
  // Replacing by rename would ignore a target that may not be written.
  if (::access(Rtl::ToUtf8(target).c_str(), F_OK) == 0 && ::access(Rtl::ToUtf8(target).c_str(), W_OK) != 0)
    throw Rtl::EFCreateError(Rtl::FileErrorText(u"Cannot create file", target, errno));
  Rtl::TMemoryStream content;
  WriteFavouritesTo(content, result);

  // Beside the target, exclusively and never through a link; flushed before
  // it replaces the target, and the folder flushed after.
  Rtl::TSafeFile file(target);
  try {
    file.Write(content.Memory(), content.Data().size());
  } catch (const Rtl::EWriteError&) {
    throw Rtl::Exception(Rtl::LoadResString(MyFileStuffConst::_QXCannotWriteTo) + target);
  }
  if (result) file.Commit();
  return result;
}

void TFileAndDirIterator::ReadFavouritesFrom(Rtl::TStream& stream, bool& result) {
  if (ReadValue<int32_t>(stream) != RunningToolSignature()) {
    result = false;
    return;
  }
  fReadZipfiles = ReadValue<uint8_t>(stream) != 0;
  fIncludeSubDirectories = ReadValue<uint8_t>(stream) != 0;
  fTotal = ReadValue<int32_t>(stream);
  uint8_t sort = ReadValue<uint8_t>(stream);
  if (sort > Perusedir::TMySearchRecSortLast) throw Rtl::EReadError(u"Unknown sort order");
  fSortOrder = static_cast<TMySearchRecSort>(sort);
  fHeadDir = Rtl::IncludeTrailingPathDelimiter(Useful_classes::ReadAString(stream));
  fDirMask = Useful_classes::ReadAString(stream);
  fFileMask = Useful_classes::ReadAString(stream);
  int32_t n = ReadValue<int32_t>(stream);
  if (n < 0 || n > (stream.Size() - stream.Position()) / kMinSlotBytes)
    throw Rtl::EReadError(u"Folder count exceeds the data");
  fFolders.resize(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const String name = Useful_classes::ReadAString(stream);
    fDirs->Add(name);
    fFolders[static_cast<size_t>(k)] = std::make_unique<TFolderful>(name);
    if (result) result = fFolders[static_cast<size_t>(k)]->ReadFromFile(stream);
    else TFolderful::SkipInFile(stream);  // keeps the next name in step
  }
  fDircount = fDirs->Count();
}

bool TFileAndDirIterator::ReadFavourites() {
  const Rtl::TOperationScope busy(fBusy, u"ReadFavourites");
  bool result = true;
  ClearResult();
  const int fd = OpenRegularFile(fFavouritesFilename);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  Rtl::THandleStream file(fd);
  try {
    Rtl::TMemoryStream content;
    content.CopyFrom(file, 0);
    content.SetPosition(0);
    ReadFavouritesFrom(content, result);
  } catch (const std::exception&) {
    // Keep what was read: the slots that have a name.
    fFolders.resize(static_cast<size_t>(fDirs->Count()));
    fDircount = fDirs->Count();
    throw Rtl::Exception(Rtl::LoadResString(MyFileStuffConst::_QXCannotRead) + fFavouritesFilename);
  }
  return result;
}

}  // namespace MyFileHandling
