// The restoring half of TFileChunker: reads chunk 1's header, then joins and
// checks every chunk of the set.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "Bare_assemb.h"
#include "MyFileStuffConst.h"
#include "My_string_functions.h"
#include "Myfilestreamu.h"
#include "Mykpsmall.h"
#include "Wingenok.h"
#include "file_chunker.h"
#include "file_chunker_digest.h"
#include "file_chunker_files.h"
#include "file_chunker_layout.h"
#include "file_chunker_manifest.h"
#include "file_chunker_mark.h"
#include "file_chunker_recovery.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/MessageBox.h"
#include "rtl/Paths.h"
#include "rtl/SafeFile.h"
#include "rtl/SiblingFile.h"
#include "zip/ZipArchiver.h"

namespace file_chunker {

using namespace MyFileStuffConst;
using Rtl::LoadResString;

namespace {

// Header names are UTF-8; a name that is not is read as Windows-1252.
String DecodeName(const std::string& bytes) {
  String name = Rtl::FromUtf8(bytes);
  for (char16_t c : name)
    if (c >= 0xDC80 && c <= 0xDCFF)
      return My_string_functions::ConvertedToWideString(1252, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                        static_cast<int64_t>(bytes.size()));
  return name;
}

// The stored name's file-name part may name a file inside DirRestoring and
// nothing else.
bool IsPlainFileName(const String& part) {
  return !part.empty() && part != u"." && part != u".." && part.find(u'\0') == String::npos;
}

// The folder that holds a file, without a trailing '/' ("/" for the root).
String FolderOf(const String& fileName) {
  String folder = Rtl::ExtractFileDir(Rtl::ExpandFileName(fileName));
  return folder.empty() ? String(u"/") : folder;
}

// The folder of a chunk name, without a trailing '/' ("" for the root).
String ChunkFolderOf(const String& chunkName) {
  String folder = Rtl::ExtractFilePath(Rtl::ExpandFileName(chunkName));
  if (!folder.empty() && folder.back() == Rtl::PathDelim) folder.pop_back();
  return folder;
}

// The replacement keeps the permission bits of the file it replaces, as a
// file rewritten in place would.
void KeepPermissionsOf(const String& target, const String& replacement) {
  std::error_code ec;
  const auto status = std::filesystem::status(Rtl::ToPath(target), ec);
  if (!ec && std::filesystem::is_regular_file(status))
    std::filesystem::permissions(Rtl::ToPath(replacement), status.permissions(), ec);
}

// Last-write times a file system can take: 1 January 1601 to 31 December 9999.
bool IsUsableDate(double oleDate) { return std::isfinite(oleDate) && oleDate >= -109205.0 && oleDate < 2958466.0; }

}  // namespace

bool TFileChunker::fReadHeader(Rtl::TStream& chunk) {
  const std::string nameBytes = Myfilestreamu::ReadShortString(chunk);
  fSourcename = DecodeName(nameBytes);
  fZiptoo = layout::ReadLE<uint8_t>(chunk) != 0;
  fPackLevel = layout::ReadLE<uint16_t>(chunk);
  fChunksize = layout::ReadLE<int32_t>(chunk);
  fAttributos = layout::ReadLE<int32_t>(chunk);
  fDataArquivo = layout::ReadDouble(chunk);
  fOut_of = layout::ReadLE<int32_t>(chunk);
  // A count or chunk size that no set written within the limits can have.
  const int64_t firstRoom =
      int64_t{fChunksize} - (static_cast<int64_t>(nameBytes.size()) + layout::FirstChunkFixedOverhead);
  return fOut_of > 0 && firstRoom > 0 && fOut_of <= MaxChunkCount;
}

bool TFileChunker::fFindHeaderInfo() {
  fChunks->Clear();
  fCheckSlashes();
  fRestoreProblem.clear();
  fManifest.reset();
  fMembershipChecked = false;
  fChunkSources.clear();
  fRebuilt.clear();
  fRebuiltFiles.clear();
  String headerFrom;
  if (!fFindChunkOne(headerFrom)) return false;
  if (!Rtl::FileExists(headerFrom)) return false;
  const String chunkName = fSourcename;
  bool valid = false;
  try {
    auto stream = files::OpenRegularForReading(headerFrom);
    Rtl::TStream& chunk = *stream;
    valid = fReadHeader(chunk);
    // Chunk 1 of a set of several is exactly ChunkSize bytes, of a set of one
    // at most that.
    const int64_t headerSize = chunk.Position();
    const int64_t size = chunk.Size();
    if (size < headerSize + layout::ChunkOverhead) valid = false;
    if (valid) valid = fOut_of == 1 ? size <= fChunksize : size == fChunksize;
    if (valid) {
      std::vector<uint8_t> header(static_cast<size_t>(headerSize));
      chunk.SetPosition(0);
      chunk.ReadBuffer(header.data(), headerSize);
      fHeaderCrc = Bare_assemb::My4Checksum(header.data(), headerSize);
    }
  } catch (const Rtl::EReadError&) {
    valid = false;  // too short for a header
  }
  const String part = Rtl::ExtractFileNameAnyDelimiter(fSourcename);
  if (!valid || !IsPlainFileName(part)) return fFail(chunkName + LoadResString(_QXNotAChunkFile));
  // A chunk named as one of its set says which it is.
  int32_t nameNumber = 0, nameCount = 0;
  if (files::ParseChunkName(Rtl::ExtractFileName(chunkName), nameNumber, nameCount)) {
    if (nameNumber != 1) return fFail(chunkName + LoadResString(_QXNotChunkOne));
    if (nameCount != fOut_of) return fFail(chunkName + LoadResString(_QXHeaderCountDiffers));
  }
  fRestoredName = fDirRestoring + u"/" + part;
  const String folder = ChunkFolderOf(chunkName);
  if (!fLoadManifest(folder, chunkName)) return false;
  fChunks->Clear();
  fChunks->Reserve(static_cast<size_t>(fOut_of));
  for (int32_t k = 0; k < fOut_of; ++k) fChunks->Add(fAChunkfilename(folder, k, fOut_of));
  // Chunk 1 is the file named, whatever its name.
  fChunks->Put(0, chunkName);
  fFirstFileInSet = chunkName;
  return true;
}

bool TFileChunker::fLoadManifest(const String& folder, const String& chunkOne) {
  const String name = manifest::ManifestName(folder, fOut_of);
  struct stat st{};
  if (::stat(Rtl::ToUtf8(name).c_str(), &st) != 0) return true;  // a set without one
  // A manifest lists at most MaxChunkCount chunks in lines of about 40 bytes.
  constexpr int64_t kLargest = int64_t{MaxChunkCount} * 64 + 4096;
  std::optional<manifest::TManifest> m;
  bool marked = false;
  try {
    auto stream = files::OpenRegularForReading(name);
    const int64_t size = stream->Size();
    if (size <= kLargest) {
      std::string text(static_cast<size_t>(size), '\0');
      stream->ReadBuffer(text.data(), size);
      m = manifest::Parse(text);
      marked = manifest::IsMark(text);
    }
  } catch (const Rtl::EStreamError&) {
  }
  // Some of the chunks may be of the set being written, some of the set it replaces.
  if (marked) return fFail(name + LoadResString(_QXSetBeingWritten));
  if (!m) return fFail(name + LoadResString(_QXManifestDamaged));
  if (m->Chunks != fOut_of || m->ChunkSize != fChunksize || m->HeaderCrc != fHeaderCrc)
    return fFail(chunkOne + LoadResString(_QXHeaderDamaged));
  fManifest = std::make_unique<manifest::TManifest>(std::move(*m));
  fManifestName = name;
  return true;
}

bool TFileChunker::fCheckAgainstManifest(int32_t index) {
  const auto& expected = fManifest->ChunkFiles[static_cast<size_t>(index)];
  const auto& [size, crc] = fChunkRecords[static_cast<size_t>(index)];
  if (expected.Size != size || expected.Crc != crc) return fFail(fChunks->Get(index) + LoadResString(_QXChunkNotOfSet));
  return true;
}

bool TFileChunker::fRestoreChunk(int32_t index, Rtl::THandleStream& joined, int32_t restored) {
  const String name = fChunks->Get(index);
  bool passed = true;
  {
    auto stream = files::OpenRegularForReading(fChunkSource(index));
    Rtl::TStream& chunk = *stream;
    int64_t overhead = layout::ChunkOverhead;
    if (index == 0) {
      const int64_t start = chunk.Position();
      const int32_t names = fChunks->Count();
      passed = fReadHeader(chunk) && fOut_of == names;
      overhead = chunk.Position() - start + layout::ChunkOverhead;
      if (!passed) return fFail(name + LoadResString(_QXNotAChunkFile));
    }
    fthis_filenum = layout::ReadLE<int32_t>(chunk);
    const int64_t size = chunk.Size();
    const int64_t dataSize = size - overhead;
    if (dataSize < 0) throw Rtl::EReadError(LoadResString(_QXChunkTooShort) + name);
    // Every chunk but the last fills its room and the last holds at least one
    // byte (none only in a set of one): a chunk of another size cannot belong
    // to the set and is refused before anything of it is copied.
    const int64_t room = int64_t{fChunksize} - overhead;
    const bool last = index == fChunks->Count() - 1;
    const bool sizeFits = last ? dataSize <= room && (dataSize > 0 || index == 0) : dataSize == room;
    if (!sizeFits) return fFail(name + LoadResString(_QXChunkSizeWrong));
    if (fManifest && fManifest->ChunkFiles[static_cast<size_t>(index)].Size != size)
      return fFail(name + LoadResString(_QXChunkSizeWrong));
    const uint32_t copied =
        files::CopyChecksummed(chunk, joined, static_cast<int32_t>(dataSize), joined.Handle(), fDigest.get());
    ftest_CheckSum = layout::ReadLE<int32_t>(chunk);
    fChunkRecords.emplace_back(size,
                               manifest::ChunkFileCrc(index == 0 ? fHeaderCrc : 0, fthis_filenum, copied, dataSize));
    if (ftest_CheckSum != static_cast<int32_t>(copied)) return fFail(name + LoadResString(_QXChunkChecksumWrong));
  }
  if (fthis_filenum != restored) return fFail(name + LoadResString(_QXChunkNumberWrong));
  if (index == 0 && Rtl::ExtractFileNameAnyDelimiter(fSourcename) != Rtl::ExtractFileName(fRestoredName))
    return fFail(name + LoadResString(_QXChunkNameWrong));
  return !fManifest || fCheckAgainstManifest(index);
}

bool TFileChunker::fUnzipRestored(const String& joined, const String& unpacked) {
  try {
    Zip::TZipArchiver archive;
    archive.OpenArchiveFile(joined);
    const auto entries = archive.Entries();
    if (entries.size() != 1 || entries[0].IsDirectory || entries[0].IsSymlink ||
        entries[0].Size > Rtl::DiskFree(unpacked))
      throw Zip::EZipError(LoadResString(_QXZipOperationFailed));
    // The entry may not unpack to more than it declares.
    archive.ExtractEntry(entries[0].Index, unpacked, entries[0].Size);
    archive.Close();
  } catch (const Rtl::Exception&) {
    return false;
  }
  return true;
}

void TFileChunker::fApplySourceAttributes(const String& fileName) {
  if (Rtl::FileSetAttr(fileName, fAttributos) == 0 && IsUsableDate(fDataArquivo))
    Rtl::FileSetDateTime(fileName, fDataArquivo);
}

bool TFileChunker::fTargetIsInTheSet() const {
  const String target = Rtl::ExpandFileName(fRestoredName);
  for (int32_t j = 0; j < fChunks->Count(); ++j) {
    const String chunk = fChunks->Get(j);
    if (Rtl::ExpandFileName(chunk) == target || files::SameFile(chunk, fRestoredName)) return true;
  }
  return false;
}

bool TFileChunker::fTargetIsTheManifest() const {
  const String target = Rtl::ExpandFileName(fRestoredName);
  // The manifest lies beside chunk 1, or on several disks beside the last chunk.
  for (const int32_t j : {0, fChunks->Count() - 1}) {
    const String name = manifest::ManifestName(ChunkFolderOf(fChunks->Get(j)), fOut_of);
    if (Rtl::ExpandFileName(name) == target || files::SameFile(name, fRestoredName)) return true;
  }
  return false;
}

bool TFileChunker::fConfirmReplacingTarget(bool& replacingFile) {
  replacingFile = false;
  struct stat st{};
  if (::lstat(Rtl::ToUtf8(fRestoredName).c_str(), &st) != 0) return true;
  if (S_ISLNK(st.st_mode)) {
    // The link itself is replaced: what it points to is neither read, copied
    // nor written, and the user is told so.
    const String text =
        fRestoredName + LoadResString(_QXTargetIsALink) + u"\r" + LoadResString(_QXPressOKToReplaceTheLink);
    if (Rtl::MessageBox(text, LoadResString(_QXReplaceLink), Rtl::TMsgButtons::mbOKCancel, Rtl::TMsgIcon::Warning) !=
        Rtl::TModalResult::mrOk)
      return fFail(fRestoredName + LoadResString(_QXReplaceCancelled));
    return true;
  }
  // Renaming over a folder, a FIFO or a device would replace it, not write to it.
  if (!S_ISREG(st.st_mode))
    throw Rtl::EFCreateError(
        Rtl::FileErrorText(u"Cannot create file", fRestoredName, S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
  if (!Wingenok::AskOKToOverwriteWithBackup(fRestoredName))
    return fFail(fRestoredName + LoadResString(_QXReplaceCancelled));
  // Renaming over the target would get past a target that may not be
  // written; it is refused as writing into it would be.
  if (::access(Rtl::ToUtf8(fRestoredName).c_str(), W_OK) != 0)
    throw Rtl::EFCreateError(Rtl::FileErrorText(u"Cannot create file", fRestoredName, errno));
  replacingFile = true;
  return true;
}

bool TFileChunker::fJoinChunks(Rtl::THandleStream& joined, int32_t& restored) {
  const int32_t names = fChunks->Count();
  fChunkRecords.clear();
  fDigest = std::make_unique<TBackgroundDigest>(static_cast<size_t>(layout::CopyBlockSize));
  for (int32_t j = 0; j < names; ++j) {
    if (!processing) continue;
    const String name = fChunks->Get(j);
    if (OnNewDiskNeeded && fWaitForNewDisk)
      OnNewDiskNeeded(j + 1);
    else if (fChunkSource(j) == name)  // a rebuilt chunk needs no disk
      processing = fGetNewDisk(j + 1, fChunksize, name, false);
    Mykpsmall::MyYieldProcess();
    if (fRestoreChunk(j, joined, restored))
      ++restored;
    else
      processing = false;
    if (OnRestoreOne) OnRestoreOne(name, j + 1, names);
  }
  if (restored == names) return true;
  if (fRestoreProblem.empty())
    fRestoreProblem =
        LoadResString(_QXRestoreStopped) + Rtl::IntToStr(restored) + LoadResString(_QXOutOf) + Rtl::IntToStr(names);
  return false;
}

bool TFileChunker::fCheckJoined(Rtl::THandleStream& joined) {
  const int32_t names = fChunks->Count();
  // With the set on several disks the manifest is on the last one, beside
  // its chunk; the chunks are checked against it now.
  if (!fManifest) {
    if (!fLoadManifest(ChunkFolderOf(fChunks->Get(names - 1)), fChunks->Get(0))) return false;
    for (int32_t j = 0; fManifest && j < names; ++j)
      if (!fCheckAgainstManifest(j)) return false;
  }
  if (fManifest) {
    if (joined.Size() != fManifest->DataSize || fDigest->HexDigest() != fManifest->DataSha256)
      return fFail(fRestoredName + LoadResString(_QXDigestWrong));
    fMembershipChecked = true;
  }
  return true;
}

void TFileChunker::fDeleteRestoredSet() {
  // What was restored stays, whatever its name.
  for (int32_t j = 0; j < fChunks->Count(); ++j)
    if (!files::SameFile(fChunks->Get(j), fRestoredName)) Rtl::DeleteFile(fChunks->Get(j));
  // The manifest goes with the set it describes, and so do its recovery chunks.
  if (!fManifest) return;
  for (const recovery::TRecoveryChunk& r :
       recovery::FindRecoveryChunks(ChunkFolderOf(fChunks->Get(0)), recovery::ListOf(*fManifest)))
    if (!files::SameFile(r.Name, fRestoredName)) Rtl::DeleteFile(r.Name);
  if (!files::SameFile(fManifestName, fRestoredName)) Rtl::DeleteFile(fManifestName);
}

namespace {

// Chunks rebuilt for a restore live in the folder restored into (or,
// repairing, in the set's folder) until it ends.
struct TDropRebuilt {
  std::vector<std::unique_ptr<files::TPendingFile>>& Files;
  ~TDropRebuilt() { Files.clear(); }
};

}  // namespace

bool TFileChunker::fPrepareRestore(bool& replacing) {
  // Finding chunk 1 may rebuild it, which Stop ends.
  processing = true;
  processing = fFindHeaderInfo();
  if (!processing) {
    if (fRestoreProblem.empty())
      fRestoreProblem = fSourcename + LoadResString(Rtl::FileExists(fSourcename) ? _QXNotAChunkFile : _QXChunkMissing);
    return false;
  }
  // Restoring over a chunk of the set would destroy it, and deleting the
  // chunks afterwards the restored file.
  if (fTargetIsInTheSet()) return fFail(fRestoredName + LoadResString(_QXTargetIsAChunk));
  if (fTargetIsTheManifest()) return fFail(fRestoredName + LoadResString(_QXTargetIsTheManifest));
  if (!fConfirmReplacingTarget(replacing)) return false;
  // Files a killed restore of this target left beside it, and chunks it
  // was rebuilding there.
  const String targetStem = Rtl::ExtractFileName(Rtl::SiblingStemOf(fRestoredName));
  const String backupStem = Rtl::ExtractFileName(Rtl::SiblingStemOf(Rtl::BackupNameOf(fRestoredName)));
  files::RemoveLeftovers(FolderOf(fRestoredName), [&](const String& base) {
    return base == targetStem || base == backupStem || files::IsChunkFileName(base);
  });
  return true;
}

bool TFileChunker::fPutRestoredInPlace(files::TPendingFile& joined, bool replacing) {
  std::optional<files::TPendingFile> unpacked;
  if (fZiptoo) {
    joined.Finish();
    unpacked.emplace(fRestoredName);
    if (!fUnzipRestored(joined.Name(), unpacked->Name())) {
      // Keep the joined archive, never over a file already there.
      const String kept = Rtl::SuffixedName(fRestoredName, ".zip");
      if (!Rtl::FileExists(kept) || Wingenok::OKToOverwriteWithBackup(kept)) joined.MoveInto(kept);
      return fFail(fRestoredName + LoadResString(_QXUnzipFailed) + kept);
    }
  }
  files::TPendingFile& finished = unpacked ? *unpacked : joined;
  if (replacing) KeepPermissionsOf(fRestoredName, finished.Name());
  fApplySourceAttributes(finished.Name());
  // The restored file is on disk before it takes the target's place, and
  // the backup of the target is complete before that.
  finished.Finish();
  if (replacing) Wingenok::KeepBackupCopy(fRestoredName);
  finished.MoveInto();
  // Chunks go only once the file they make up is in place.
  if (fDeleteChunksAfterwards) fDeleteRestoredSet();
  return true;
}

bool TFileChunker::RestoreAllChunks() {
  const Rtl::TOperationScope busy(fBusy, u"RestoreAllChunks");
  const TDropRebuilt dropRebuilt{fRebuiltFiles};
  bool replacing = false;
  if (!fPrepareRestore(replacing) || !fRebuildBadChunks()) return false;
  // The set is joined beside the target, which stays as it was until every
  // chunk has passed its checks.
  files::TPendingFile joined(fRestoredName);
  int32_t restored = 0;
  if (!fJoinChunks(joined.Stream(), restored) || !fCheckJoined(joined.Stream())) return false;
  return fPutRestoredInPlace(joined, replacing);
}

}  // namespace file_chunker
