// Rebuilding the chunks of a set that are missing or fail the manifest's
// checks from its recovery chunks, before the join.
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Bare_assemb.h"
#include "MyFileStuffConst.h"
#include "Mykpsmall.h"
#include "file_chunker.h"
#include "file_chunker_files.h"
#include "file_chunker_layout.h"
#include "file_chunker_manifest.h"
#include "file_chunker_recovery.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"

namespace file_chunker {

using namespace MyFileStuffConst;
using Rtl::LoadResString;

namespace {

String FolderOfChunk(const String& chunkName) {
  String folder = Rtl::ExtractFilePath(Rtl::ExpandFileName(chunkName));
  if (!folder.empty() && folder.back() == Rtl::PathDelim) folder.pop_back();
  return folder;
}

// True when the chunk file is what the manifest lists for its place: its
// size, the CRC-32 of all of it but its checksum, and a checksum that fits
// its data.
bool ChunkMatches(const String& fileName, int32_t index, const manifest::TChunkRecord& record) {
  try {
    auto stream = files::OpenRegularForReading(fileName);
    const int64_t size = stream->Size();
    if (size != record.Size || size < layout::ChunkOverhead) return false;
    std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(size, layout::CopyBlockSize)));
    const int64_t end = size - 4;
    int64_t dataStart = 4;
    uint32_t fileCrc = 0, dataCrc = 0;
    for (int64_t at = 0; at < end;) {
      const int64_t len = std::min<int64_t>(end - at, static_cast<int64_t>(block.size()));
      stream->ReadBuffer(block.data(), len);
      // Chunk 1's data follows its header: name length, name, 23 more bytes, number.
      if (index == 0 && at == 0) dataStart = int64_t{block[0]} + 1 + 23 + 4;
      fileCrc = Bare_assemb::My4ChecksumUpdate(fileCrc, block.data(), len);
      const int64_t from = std::max(at, dataStart);
      if (from < at + len)
        dataCrc = Bare_assemb::My4ChecksumUpdate(dataCrc, block.data() + (from - at), at + len - from);
      at += len;
    }
    if (dataStart > end) return false;
    return fileCrc == record.Crc && layout::ReadLE<uint32_t>(*stream) == dataCrc;
  } catch (const Rtl::Exception&) {
    return false;  // missing, not a regular file, or cut short
  }
}

// "manifest of <n> chunks.qxset", with n as a writer makes it.
bool ParseManifestName(const String& fileName, int32_t& count) {
  constexpr std::u16string_view head = u"manifest of ", tail = u" chunks.qxset";
  std::u16string_view name(fileName);
  if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
  name = name.substr(head.size(), name.size() - head.size() - tail.size());
  if (name.size() > 9 || name[0] == u'0') return false;
  int64_t n = 0;
  for (const char16_t c : name) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + (c - u'0');
  }
  if (n < 1 || n > MaxChunkCount || manifest::ManifestName(u"", static_cast<int32_t>(n)) != u"/" + fileName)
    return false;
  count = static_cast<int32_t>(n);
  return true;
}

// A manifest read whole, if it is one.
std::optional<manifest::TManifest> ReadManifest(const String& fileName) {
  try {
    auto stream = files::OpenRegularForReading(fileName);
    const int64_t size = stream->Size();
    if (size > int64_t{MaxChunkCount} * 64 + 4096) return std::nullopt;
    std::string text(static_cast<size_t>(size), '\0');
    stream->ReadBuffer(text.data(), size);
    return manifest::Parse(text);
  } catch (const Rtl::Exception&) {
    return std::nullopt;
  }
}

}  // namespace

recovery::TRecoveryList recovery::ListOf(const manifest::TManifest& m) {
  TRecoveryList list{m.SetId, m.Chunks, m.ChunkSize, m.RecoveryChunks, {}};
  for (const manifest::TChunkRecord& r : m.RecoveryFiles) list.Crcs.push_back(r.Crc);
  return list;
}

String TFileChunker::fChunkSource(int32_t index) const {
  const auto i = static_cast<size_t>(index);
  return i < fChunkSources.size() && !fChunkSources[i].empty() ? fChunkSources[i] : fChunks->Get(index);
}

bool TFileChunker::fRebuildBadChunks() {
  // Without a manifest nothing says what a chunk should hold; on disks the
  // host changes, the set is never all at hand. A set without recovery
  // chunks is checked as it is joined, as ever; one rebuilt as its chunk 1
  // was found is not checked again.
  if (!fManifest || (OnNewDiskNeeded && fWaitForNewDisk)) return true;
  if (fManifest->RecoveryFiles.empty() || !fChunkSources.empty()) return true;
  const String folder = FolderOfChunk(fChunks->Get(0));
  std::vector<int32_t> bad;
  for (int32_t j = 0; j < fOut_of; ++j)
    if (!ChunkMatches(fChunks->Get(j), j, fManifest->ChunkFiles[static_cast<size_t>(j)])) bad.push_back(j);
  if (bad.empty()) return true;

  const std::vector<recovery::TRecoveryChunk> parity =
      recovery::FindRecoveryChunks(folder, recovery::ListOf(*fManifest));
  if (bad.size() > parity.size()) {
    String names;
    for (const int32_t j : bad) names += (names.empty() ? u"" : u", ") + fChunks->Get(j);
    const String count = Rtl::IntToStr(static_cast<int64_t>(bad.size()));
    return fFail(names + LoadResString(_QXBadChunks) + count + LoadResString(_QXRecoveryNeeded) +
                 Rtl::IntToStr(static_cast<int64_t>(parity.size())));
  }

  // Chunks a killed restore left half rebuilt beside their names.
  const String besideFolder = fRepair ? folder : fDirRestoring;
  files::RemoveLeftovers(besideFolder.empty() ? String(u"/") : besideFolder, files::IsChunkFileName);
  std::vector<String> surviving(static_cast<size_t>(fOut_of));
  for (int32_t j = 0; j < fOut_of; ++j) surviving[static_cast<size_t>(j)] = fChunks->Get(j);
  std::vector<recovery::TLostChunk> lost;
  const size_t first = fRebuiltFiles.size();
  for (const int32_t j : bad) {
    surviving[static_cast<size_t>(j)].clear();
    // A damaged chunk is replaced only when asked to; a rebuilt one is
    // written exclusively under a fresh name either way, one beside each
    // chunk's name.
    const String name = fChunks->Get(j);
    fRebuiltFiles.push_back(
        std::make_unique<files::TPendingFile>(fRepair ? name : besideFolder + u"/" + Rtl::ExtractFileName(name)));
    lost.push_back({j, fManifest->ChunkFiles[static_cast<size_t>(j)].Size, &fRebuiltFiles.back()->Stream()});
  }
  // Stop ends a long rebuild as it ends a join.
  const auto goOn = [this] {
    Mykpsmall::MyYieldProcess();
    return processing;
  };
  if (!recovery::Rebuild(fOut_of, fChunksize, surviving, parity, lost, goOn))
    return fFail(LoadResString(_QXRestoreStopped) + u"0" + LoadResString(_QXOutOf) + Rtl::IntToStr(fOut_of));
  fChunkSources.assign(static_cast<size_t>(fOut_of), String());
  for (size_t w = 0; w < bad.size(); ++w) {
    const int32_t j = bad[w];
    files::TPendingFile& file = *fRebuiltFiles[first + w];
    file.Finish();
    if (!ChunkMatches(file.Name(), j, fManifest->ChunkFiles[static_cast<size_t>(j)]))
      return fFail(fChunks->Get(j) + LoadResString(_QXRebuiltWrong));
    if (fRepair) {
      file.MoveInto();
      fChunkSources[static_cast<size_t>(j)] = fChunks->Get(j);
    } else {
      fChunkSources[static_cast<size_t>(j)] = file.Name();
    }
    fRebuilt.push_back(fChunks->Get(j));
    if (OnChunkRebuilt) OnChunkRebuilt(fChunks->Get(j), j + 1, fOut_of);
  }
  return true;
}

bool TFileChunker::fFindChunkOne(String& headerFrom) {
  headerFrom = fSourcename;
  // Named as a chunk of a set, its manifest or one of its recovery chunks,
  // the file says how many chunks the set has; any other name is chunk 1.
  const String base = Rtl::ExtractFileName(fSourcename);
  int32_t number = 0, count = 0, recoveryCount = 0;
  if (!files::ParseChunkName(base, number, count) && !ParseManifestName(base, count) &&
      !recovery::ParseRecoveryName(base, number, recoveryCount, count))
    return true;
  const String folder = FolderOfChunk(fSourcename);
  fSourcename = fAChunkfilename(folder, 0, count);
  headerFrom = fSourcename;
  // Only a manifest that lists recovery chunks can say that chunk 1 is not
  // what it should be and have it rebuilt; otherwise it is read as it is.
  std::optional<manifest::TManifest> m = ReadManifest(manifest::ManifestName(folder, count));
  if (!m || m->Chunks != count || m->RecoveryFiles.empty() || ChunkMatches(fSourcename, 0, m->ChunkFiles[0]))
    return true;
  fOut_of = count;
  fChunksize = m->ChunkSize;
  fManifest = std::make_unique<manifest::TManifest>(std::move(*m));
  fChunks->Clear();
  for (int32_t k = 0; k < fOut_of; ++k) fChunks->Add(fAChunkfilename(folder, k, fOut_of));
  if (!fRebuildBadChunks()) return false;
  headerFrom = fChunkSource(0);
  return true;
}

}  // namespace file_chunker
