#include "file_chunker.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Bare_assemb.h"
#include "MyFileStuffConst.h"
#include "Myfilestreamu.h"
#include "Mykpsmall.h"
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
#include "rtl/PrivateTemp.h"
#include "rtl/SafeFile.h"
#include "zip/ZipArchiver.h"

namespace file_chunker {

using namespace MyFileStuffConst;
using Rtl::LoadResString;

// ---- TMyFileStream ----

int32_t TMyFileStream::MyCopyFrom(Rtl::TStream& Source, int32_t Count) {
  fChecksum = static_cast<int32_t>(files::CopyChecksummed(Source, *this, Count, -1));
  return Count;
}

// ---- TFileChunker: life and small helpers ----

TFileChunker::TFileChunker(Rtl::TComponent* AOwner)
    : Rtl::TComponent(AOwner), fChunks(std::make_unique<Rtl::TStringList>()) {
  fDirCreating = Rtl::GetCurrentDir();
  fDirWorking = fDirCreating;
  fDirRestoring = fDirCreating;
}

TFileChunker::~TFileChunker() { Destroying(); }

bool TFileChunker::fFail(const String& problem) {
  fRestoreProblem = problem;
  processing = false;
  return false;
}

void TFileChunker::Stop() {
  processing = false;
  Mykpsmall::MyYieldProcess();
}

void TFileChunker::fCheckSlashes() {
  for (String* dir : {&fDirWorking, &fDirCreating, &fDirRestoring})
    if (!dir->empty() && dir->back() == Rtl::PathDelim) dir->pop_back();
}

int32_t TFileChunker::fComputeOverhead(int32_t index) const {
  if (index != 0) return layout::ChunkOverhead;
  return static_cast<int32_t>(std::min<size_t>(Rtl::ToUtf8(fSourcename).size(), 0x7FFFFF00)) +
         layout::FirstChunkFixedOverhead;
}

String TFileChunker::fAChunkfilename(const String& folder, int32_t index, int32_t count) {
  String name = folder + u"/chunk " + Rtl::IntToStr(int64_t{index} + 1) + u" of " + Rtl::IntToStr(count) + u".tmp";
  if (index == 0) fFirstFileInSet = name;
  return name;
}

// ---- the disk-change dialogue ----

namespace {

// An empty folder name stands for the root, as in the chunk names.
String FolderOrRoot(const String& folder) { return folder.empty() ? String(u"/") : folder; }

Rtl::TModalResult AskOKCancel(const String& text, const String& caption) {
  return Rtl::MessageBox(text, caption, Rtl::TMsgButtons::mbOKCancel, Rtl::TMsgIcon::Warning);
}

}  // namespace

bool TFileChunker::fGetNewDisk(int32_t disk, int64_t need, const String& path, bool checkSpace) {
  // Only ever the chunk folder itself is measured, shown and emptied, never
  // the folder that holds it.
  const String folder = FolderOrRoot(checkSpace ? path : Rtl::ExtractFileDir(path));
  for (;;) {
    if (!Rtl::FileExists(path))
      AskOKCancel(LoadResString(_QXInsertDisk) + Rtl::IntToStr(disk) + LoadResString(_QXIn) + folder,
                  LoadResString(_QXChangeDisk));
    if (!checkSpace) return true;
    if (Rtl::DiskFree(folder) >= need) return true;
    // Room is made only by removing chunk files of earlier sets; the user
    // is told how many.
    const std::vector<String> old = fOldChunkFiles(folder);
    const String count = Rtl::IntToStr(static_cast<int64_t>(old.size()));
    const String text = LoadResString(_QXPressOKToDeleteA) + count +
                        LoadResString(old.size() == 1 ? _QXChunkFileOn : _QXChunkFilesOn) + folder + u"\r" +
                        LoadResString(_QXOrFormatItYoursel);
    if (AskOKCancel(text, LoadResString(_QXNoRoom)) != Rtl::TModalResult::mrOk) return false;
    for (const String& name : old) Rtl::DeleteFile(name);
    if (Rtl::DiskFree(folder) >= need) return true;
  }
}

std::vector<String> TFileChunker::fOldChunkFiles(const String& folder) const {
  std::vector<String> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(Rtl::ToPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const String name = Rtl::FromPath(it->path().filename());
    if (!files::IsChunkFileName(name) || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    // Nor does the file being split, whatever its name.
    if (files::SameFile(Rtl::FromPath(it->path()), fSourcename)) continue;
    struct stat st{};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    const std::pair<uint64_t, uint64_t> id{st.st_dev, st.st_ino};
    // The chunks this run wrote stay, should the disk not have been changed.
    if (std::find(fWrittenChunks.begin(), fWrittenChunks.end(), id) == fWrittenChunks.end())
      names.push_back(Rtl::FromPath(it->path()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// ---- writing a set ----

void TFileChunker::fCheckLimits(int64_t dataSize) const {
  const std::string nameBytes = Rtl::ToUtf8(fSourcename);
  if (nameBytes.size() > 255) throw Rtl::Exception(LoadResString(_QXSourceNameTooLong) + fSourcename);
  if (fChunksize <= fComputeOverhead(0))
    throw Rtl::Exception(LoadResString(_QXChunkSizeTooSmall) + Rtl::IntToStr(fComputeOverhead(0)));
  if (fCountChunks(dataSize) > MaxChunkCount)
    throw Rtl::Exception(LoadResString(_QXTooManyChunks) + Rtl::IntToStr(MaxChunkCount));
}

int32_t TFileChunker::fCountChunks(int64_t dataSize) const {
  const int64_t n = layout::ChunksNeeded(dataSize, int64_t{fChunksize} - fComputeOverhead(0),
                                         int64_t{fChunksize} - fComputeOverhead(1));
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

namespace {

// Archives of the zip step live in a folder of the user's own; one left by a
// run that was killed is removed by the next.
String ZipWorkFolder() {
  const std::optional<String> folder = Rtl::PrivateTempDir(u"qx-chunk-zip");
  if (!folder) throw Rtl::Exception(LoadResString(_QXZipOperationFailed));
  files::RemoveLeftovers(*folder, [](const String& base) { return base == u"archive"; }, true);
  return *folder;
}

}  // namespace

bool TFileChunker::fZipSource(std::unique_ptr<Rtl::TStream>& data) {
  // The archive is written to a file, whatever the size of the source, so
  // that memory stays small; the file is gone from its folder once opened.
  // libzip writes it beside its name and renames it there when whole.
  const String folder = ZipWorkFolder();
  static std::atomic<int32_t> attempt{0};
  const String archiveName =
      folder + u"archive.~" + Rtl::IntToStr(static_cast<int64_t>(::getpid())) + u"-" + Rtl::IntToStr(attempt++);
  // The archiver lives only for this step.
  auto fZipper = std::make_unique<Zip::TZipArchiver>();
  int64_t added = 0;
  try {
    fZipper->OpenNewFile(archiveName);
    const int64_t before = fZipper->GetEntryCount();
    fZipper->FileMasks() = {fSourcename};
    fZipper->AddFiles(fPackLevel);
    int32_t shown = -1;
    fZipper->SetWriteCallbacks(
        [&](double done) {
          const auto percent = static_cast<int32_t>(done * 100);
          if (OnZipProgress && percent != shown) OnZipProgress(shown = percent);
        },
        [&] {
          Mykpsmall::MyYieldProcess();
          return !processing;
        });
    added = fZipper->GetEntryCount() - before;
    fZipper->CloseArchive();
    if (added > 0) {
      data = files::OpenRegularForReading(archiveName);
      ::unlink(Rtl::ToUtf8(archiveName).c_str());
      if (data->Size() == 0) throw Rtl::Exception(LoadResString(_QXZipOperationFailed));
    }
  } catch (const std::exception&) {
    ::unlink(Rtl::ToUtf8(archiveName).c_str());
    throw Rtl::Exception(LoadResString(_QXZipOperationFailed));
  }
  return added > 0;
}

void TFileChunker::fWriteHeader(Rtl::TStream& chunk) {
  Rtl::TMemoryStream header;
  Myfilestreamu::WriteShortString(header, Rtl::ToUtf8(fSourcename));
  layout::WriteLE<uint8_t>(header, fZiptoo ? 1 : 0);
  layout::WriteLE<uint16_t>(header, fPackLevel);
  layout::WriteLE<int32_t>(header, fChunksize);
  layout::WriteLE<int32_t>(header, fAttributos);
  layout::WriteDouble(header, fDataArquivo);
  layout::WriteLE<int32_t>(header, fOut_of);
  fHeaderCrc = Bare_assemb::My4Checksum(header.Memory(), header.Size());
  chunk.WriteBuffer(header.Memory(), header.Size());
}

void TFileChunker::fWriteManifest() {
  fManifest->HeaderCrc = fHeaderCrc;
  fManifest->DataSha256 = fDigest->HexDigest();
  for (const auto& [size, crc] : fChunkRecords) fManifest->ChunkFiles.push_back({size, crc});
  const std::string text = manifest::Format(*fManifest);
  Rtl::TSafeFile file(manifest::ManifestName(fDirCreating, fOut_of));
  file.Write(text.data(), text.size());
  file.Commit();
}

void TFileChunker::fWriteChunk(int32_t index, Rtl::TStream& data, int64_t& left, int64_t& need) {
  const String name = fChunks->Get(index);
  // On disks the host changes, the names are only known to be safe now.
  if (files::SameFile(name, fSourcename)) throw Rtl::EFCreateError(LoadResString(_QXChunkWouldReplaceSource) + name);
  // Written beside its name and moved into place once on disk, so that no
  // chunk is ever cut short under its real name and nothing is written
  // through a link planted there.
  files::TPendingFile chunk(name);
  Rtl::THandleStream& file = chunk.Stream();
  // With recovery chunks, every byte written also goes into their parity.
  std::optional<recovery::TEncodingStream> encoding;
  if (fParity) encoding.emplace(file, *fParity, index);
  Rtl::TStream& out = encoding ? static_cast<Rtl::TStream&>(*encoding) : file;
  const int64_t room = int64_t{fChunksize} - fComputeOverhead(index);
  const auto P = static_cast<int32_t>(std::min(left, room));
  if (index == 0) fWriteHeader(out);
  fthis_filenum = index;
  layout::WriteLE<int32_t>(out, fthis_filenum);
  const int64_t prefix = out.Position();
  const uint32_t checksum = files::CopyChecksummed(data, out, P, file.Handle(), fDigest.get());
  layout::WriteLE<int32_t>(out, static_cast<int32_t>(checksum));
  chunk.MoveInto();
  fChunkRecords.emplace_back(prefix + P + 4, manifest::ChunkFileCrc(index == 0 ? fHeaderCrc : 0, index, checksum, P));
  struct stat st{};
  if (::stat(Rtl::ToUtf8(name).c_str(), &st) == 0) fWrittenChunks.emplace_back(st.st_dev, st.st_ino);
  left -= P;
  if (left <= fChunksize) need = left;
  if (OnChunkMade) OnChunkMade(name, index + 1, fOut_of);
}

namespace {

// A recovery chunk's name may hold nothing, a link (replaced, never
// followed) or a recovery chunk of an earlier set.
void CheckRecoveryNameFree(const String& name) {
  struct stat st {};
  if (::lstat(Rtl::ToUtf8(name).c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
  if (!recovery::HoldsRecoveryChunk(name)) throw Rtl::EFCreateError(name + LoadResString(_QXNotARecoveryChunk));
}

}  // namespace

void TFileChunker::fStartRecovery() {
  fParity.reset();
  if (fRecoveryCount <= 0) return;
  if (int64_t{fOut_of} + fRecoveryCount > recovery::MaxSymbols)
    throw Rtl::Exception(LoadResString(_QXTooManyRecoveryChunks) + Rtl::IntToStr(recovery::MaxSymbols));
  if (int64_t{fRecoveryCount} * fChunksize > recovery::MaxParityBytes)
    throw Rtl::Exception(LoadResString(_QXRecoveryTooLarge) + Rtl::IntToStr(recovery::MaxParityBytes));
  // On disks the host changes, the names are checked when they are written,
  // and the chunks are gone once written: their parity is computed as they go.
  if (OnNewDiskNeeded && fWaitForNewDisk) {
    fStreamRecovery(0);
    return;
  }
  for (int32_t r = 0; r < fRecoveryCount; ++r)
    CheckRecoveryNameFree(recovery::RecoveryName(fDirCreating, r, fRecoveryCount, fOut_of));
}

void TFileChunker::fStreamRecovery(int32_t written) {
  fDropChunkFileEncoder();
  fParity = std::make_unique<recovery::TParityEncoder>(fOut_of, fRecoveryCount, fChunksize);
  std::vector<uint8_t> block(static_cast<size_t>(layout::CopyBlockSize));
  for (int32_t j = 0; j < written; ++j) {
    const String name = fChunks->Get(j);
    const auto [size, expected] = fChunkRecords[static_cast<size_t>(j)];
    auto stream = files::OpenRegularForReading(name);
    uint32_t crc = 0;
    int64_t at = 0;
    for (int64_t n; (n = stream->Read(block.data(), static_cast<int64_t>(block.size()))) > 0; at += n) {
      fParity->Add(j, at, block.data(), static_cast<size_t>(n));
      crc = Bare_assemb::My4ChecksumUpdate(crc, block.data(), std::clamp<int64_t>(size - 4 - at, 0, n));
    }
    if (at != size || crc != expected) throw Rtl::EReadError(name + LoadResString(_QXChangedWhileWriting));
  }
}

namespace {

// Sets this small are written before the parity is computed: overlapping
// gains little there.
constexpr int32_t kOverlapFrom = 16;

}  // namespace

std::vector<recovery::TWrittenChunk> TFileChunker::fWrittenSince(size_t first, int32_t written) const {
  std::vector<recovery::TWrittenChunk> chunks;
  for (auto j = static_cast<int32_t>(first); j < written; ++j)
    chunks.push_back(
        {fChunks->Get(j), fChunkRecords[static_cast<size_t>(j)].first, fChunkRecords[static_cast<size_t>(j)].second});
  return chunks;
}

void TFileChunker::fStartChunkFileEncoder() {
  std::vector<recovery::TRecoveryOut> outs;
  for (int32_t r = 0; r < fRecoveryCount; ++r) {
    const String name = recovery::RecoveryName(fDirCreating, r, fRecoveryCount, fOut_of);
    CheckRecoveryNameFree(name);
    if (files::SameFile(name, fSourcename)) throw Rtl::EFCreateError(LoadResString(_QXChunkWouldReplaceSource) + name);
    fRecoveryFiles.push_back(std::make_unique<files::TPendingFile>(name));
    outs.push_back({name, fRecoveryFiles.back()->Name(), &fRecoveryFiles.back()->Stream()});
  }
  fChunkFileEncoder = std::make_unique<recovery::TChunkFileEncoder>(fOut_of, fChunksize, std::move(outs));
}

void TFileChunker::fEncodeWrittenChunks(int32_t written) {
  if (fRecoveryCount <= 0 || fParity || fOut_of < kOverlapFrom || written >= fOut_of) return;
  if (fChunkFileEncoder && fChunkFileEncoder->Busy()) return;
  // Passes halve what is left, down to an eighth of the set: few passes, and
  // little left for after the last chunk.
  const size_t added = fChunkFileEncoder ? fChunkFileEncoder->Added() : 0;
  const auto pending = static_cast<size_t>(written) - added, left = static_cast<size_t>(fOut_of) - added;
  if (pending < std::max<size_t>((left + 1) / 2, static_cast<size_t>(fOut_of) / 8)) return;
  // The recovery chunks take their room only where the chunks still to
  // come have theirs.
  const int64_t need = int64_t{fOut_of - written} * fChunksize +
                       int64_t{fRecoveryCount} * (recovery::HeaderSize + fChunksize + recovery::TrailerSize);
  if (!fChunkFileEncoder && Rtl::DiskFree(FolderOrRoot(fDirCreating)) < need) return;
  // The chunks come first: should this fail, the recovery chunks are made
  // once they are all written, and a fault shows then.
  try {
    if (!fChunkFileEncoder) fStartChunkFileEncoder();
    fChunkFileEncoder->AddInBackground(fWrittenSince(added, written));
  } catch (const Rtl::Exception&) {
    fDropChunkFileEncoder();
  }
}

void TFileChunker::fDropChunkFileEncoder() {
  fChunkFileEncoder.reset();
  fRecoveryFiles.clear();
}

void TFileChunker::fWriteRecoveryFromChunkFiles() {
  if (!fChunkFileEncoder) fStartChunkFileEncoder();
  const std::vector<uint32_t> crcs =
      fChunkFileEncoder->Finish(fWrittenSince(fChunkFileEncoder->Added(), fOut_of), fManifest->SetId, [this] {
        Mykpsmall::MyYieldProcess();
        return processing;
      });
  if (crcs.empty()) {
    fWriteProblem = FolderOrRoot(fDirCreating) + LoadResString(_QXRecoveryStopped) + u"1";
    return;
  }
  fChunkFileEncoder.reset();
  for (size_t r = 0; r < crcs.size(); ++r) {
    fRecoveryFiles[r]->MoveInto();
    fManifest->RecoveryFiles.push_back({recovery::HeaderSize + fChunksize + recovery::TrailerSize, crcs[r]});
  }
  fRecoveryFiles.clear();
}

void TFileChunker::fWriteRecoveryChunks() {
  if (fRecoveryCount <= 0) return;
  const int32_t count = fRecoveryCount;
  fManifest->RecoveryChunks = count;
  const bool hostChangesDisks = OnNewDiskNeeded && fWaitForNewDisk;
  const int64_t need = recovery::HeaderSize + fChunksize + recovery::TrailerSize;
  // In a folder with room for all of them, they are made from the chunk
  // files; otherwise the disk may change between them, and the parity of
  // all is held until the last is written.
  if (!fParity) {
    if (fChunkFileEncoder || Rtl::DiskFree(FolderOrRoot(fDirCreating)) / count >= need) {
      fWriteRecoveryFromChunkFiles();
      return;
    }
    fStreamRecovery(fOut_of);
  }
  // They follow the last chunk onto its disk, or onto the disks after it,
  // asked for as the chunks' are.
  for (int32_t r = 0; r < count; ++r) {
    const int32_t disk = fOut_of + r + 1;
    if (hostChangesDisks) {
      OnNewDiskNeeded(disk);
    } else if (Rtl::DiskFree(FolderOrRoot(fDirCreating)) < need && !fGetNewDisk(disk, need, fDirCreating, true)) {
      fWriteProblem = FolderOrRoot(fDirCreating) + LoadResString(_QXNoRoomForRecovery) + Rtl::IntToStr(r + 1);
      break;
    }
    const String name = recovery::RecoveryName(fDirCreating, r, count, fOut_of);
    CheckRecoveryNameFree(name);
    if (files::SameFile(name, fSourcename)) throw Rtl::EFCreateError(LoadResString(_QXChunkWouldReplaceSource) + name);
    files::TPendingFile chunk(name);
    const uint32_t crc = fParity->WriteChunk(chunk.Stream(), r, fManifest->SetId);
    chunk.MoveInto();
    fManifest->RecoveryFiles.push_back({need, crc});
    Mykpsmall::MyYieldProcess();
    if (!processing && r + 1 < count) {
      fWriteProblem = FolderOrRoot(fDirCreating) + LoadResString(_QXRecoveryStopped) + Rtl::IntToStr(r + 2);
      break;
    }
  }
  fParity.reset();
}

bool TFileChunker::fConfirmReplacingSet(int32_t from, int32_t to, bool& allowed) {
  int32_t existing = 0;
  for (int32_t k = from; k < to; ++k) {
    const String name = fAChunkfilename(fDirCreating, k, fOut_of);
    struct stat st{};
    if (::lstat(Rtl::ToUtf8(name).c_str(), &st) != 0) continue;
    // A link is replaced, never followed; a file that is no chunk of an
    // earlier set of these names is never replaced.
    if (!S_ISLNK(st.st_mode) && !files::HoldsChunkOf(name, k + 1, fOut_of))
      throw Rtl::EFCreateError(name + LoadResString(_QXNotOfAnEarlierSet));
    ++existing;
  }
  if (existing == 0 || allowed) return true;
  const String text = Rtl::IntToStr(existing) +
                      LoadResString(existing == 1 ? _QXChunkFileOfSetExists : _QXChunkFilesOfSetExist) +
                      FolderOrRoot(fDirCreating) + u"\r" + LoadResString(_QXPressOKToReplaceThem);
  allowed = AskOKCancel(text, LoadResString(_QXReplaceChunkSet)) == Rtl::TModalResult::mrOk;
  return allowed;
}

void TFileChunker::fStartSet(int64_t dataSize) {
  fCheckLimits(dataSize);
  fOut_of = fCountChunks(dataSize);
  fChunks->Clear();
  fWrittenChunks.clear();
  fChunkRecords.clear();
  fManifest = std::make_unique<manifest::TManifest>();
  fManifest->SetId = manifest::NewSetId();
  fManifest->Chunks = fOut_of;
  fManifest->ChunkSize = fChunksize;
  fManifest->DataSize = dataSize;
  fDigest = std::make_unique<TBackgroundDigest>(static_cast<size_t>(layout::CopyBlockSize));
  const String manifestName = manifest::ManifestName(fDirCreating, fOut_of);
  // Nothing of the set may take the place of the file being split.
  if (files::SameFile(manifestName, fSourcename))
    throw Rtl::EFCreateError(LoadResString(_QXManifestWouldReplaceSource) + manifestName);
  if (!(OnNewDiskNeeded && fWaitForNewDisk))
    for (int32_t k = 0; k < fOut_of; ++k)
      if (const String name = fAChunkfilename(fDirCreating, k, fOut_of); files::SameFile(name, fSourcename))
        throw Rtl::EFCreateError(LoadResString(_QXChunkWouldReplaceSource) + name);
  files::RemoveLeftovers(FolderOrRoot(fDirCreating), [&](const String& base) {
    int32_t number = 0, recovery = 0, chunks = 0;
    return files::IsChunkFileName(base) || base == Rtl::ExtractFileName(manifestName) ||
           recovery::ParseRecoveryName(base, number, recovery, chunks);
  });
  fStartRecovery();
  fWriteProblem.clear();
}

int32_t TFileChunker::fWriteChunks(Rtl::TStream& data, int64_t left) {
  int32_t result = 0;
  int64_t need = fChunksize;
  const String measured = FolderOrRoot(fDirCreating);
  const String manifestName = manifest::ManifestName(fDirCreating, fOut_of);
  // A host that changes disks brings each chunk's disk only when asked
  // for it; the names on it are checked then.
  const bool hostChangesDisks = OnNewDiskNeeded && fWaitForNewDisk;
  bool replaceAllowed = false;
  if (!hostChangesDisks && !fConfirmReplacingSet(0, fOut_of, replaceAllowed)) {
    processing = false;
    fWriteProblem = FolderOrRoot(fDirCreating) + LoadResString(_QXSetKept);
  }
  if (processing) manifest::CheckReplaceable(manifestName);
  // On disks the host changes, a manifest left from an earlier set of these
  // names describes chunks that are about to change. In one folder, a mark
  // takes its place before the first chunk is replaced, until the set is whole.
  if (processing && hostChangesDisks) ::unlink(Rtl::ToUtf8(manifestName).c_str());
  std::optional<manifest::TWritingMark> mark;
  for (int32_t k = 0; processing;) {
    if (hostChangesDisks) {
      OnNewDiskNeeded(k + 1);
      if (!fConfirmReplacingSet(k, k + 1, replaceAllowed)) {
        processing = false;
        fWriteProblem = FolderOrRoot(fDirCreating) + LoadResString(_QXSetKept);
      }
    } else if (Rtl::DiskFree(measured) < need) {
      // The disk may change now, taking the chunks written so far.
      if (fRecoveryCount > 0 && !fParity) fStreamRecovery(k);
      processing = fGetNewDisk(k + 1, need, fDirCreating, true);
      if (!processing) fWriteProblem = FolderOrRoot(fDirCreating) + LoadResString(_QXNoRoomFor) + Rtl::IntToStr(k + 1);
    }
    fChunks->Add(fAChunkfilename(fDirCreating, k, fOut_of));
    if (!processing) break;
    if (!hostChangesDisks && !mark) mark.emplace(manifestName);
    fWriteChunk(k, data, left, need);
    ++k;
    result = k;
    fEncodeWrittenChunks(k);
    Mykpsmall::MyYieldProcess();
    if (k == fOut_of || !processing) break;
  }
  if (result == fOut_of) {
    if (hostChangesDisks) manifest::CheckReplaceable(manifestName);
    // The data chunks are whole whatever befalls the recovery chunks: the
    // manifest then lists those that were written, and the error follows.
    std::exception_ptr failed;
    try {
      fWriteRecoveryChunks();
    } catch (const Rtl::Exception&) {
      failed = std::current_exception();
    }
    fParity.reset();
    fDropChunkFileEncoder();
    fWriteManifest();
    if (failed) std::rethrow_exception(failed);
    if (!fWriteProblem.empty()) throw Rtl::Exception(LoadResString(_QXCopyFailure));
  }
  return result;
}

std::unique_ptr<Rtl::TStream> TFileChunker::fOpenSourceData() {
  fAttributos = Rtl::FileGetAttr(fSourcename);
  fDataArquivo = Rtl::FileGetDateTime(fSourcename);
  // The name and chunk size are refused before anything is read or written.
  fCheckLimits(0);
  std::unique_ptr<Rtl::TStream> data;
  if (!fZiptoo) return files::OpenRegularForReading(fSourcename);
  if (!fZipSource(data)) data.reset();
  return data;
}

int32_t TFileChunker::MakeChunkFiles() {
  const Rtl::TOperationScope busy(fBusy, u"MakeChunkFiles");
  processing = true;
  fCheckSlashes();
  fOut_of = 0;
  if (!Rtl::FileExists(fSourcename)) return 0;
  std::unique_ptr<Rtl::TStream> data = fOpenSourceData();
  // The names and the parity of a run are its own, whatever its end.
  struct TEndRun {
    TFileChunker& Chunker;
    ~TEndRun() {
      Chunker.fChunks->Clear();
      Chunker.fParity.reset();
      Chunker.fDropChunkFileEncoder();
    }
  } endRun{*this};
  int32_t result = 0;
  if (data) {
    const int64_t left = data->Size();
    fStartSet(left);
    result = fWriteChunks(*data, left);
  }
  data.reset();
  if (fOut_of != result) throw Rtl::Exception(LoadResString(_QXCopyFailure));
  return result;
}

}  // namespace file_chunker
