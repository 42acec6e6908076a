// Rebuilding the chunks of a set that are missing or fail the manifest's
// checks from its recovery chunks, before the join.
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "Bare_assemb.h"
#include "MyFileStuffConst.h"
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

}  // namespace

String TFileChunker::fChunkSource(int32_t index) const {
  const auto i = static_cast<size_t>(index);
  return i < fChunkSources.size() && !fChunkSources[i].empty() ? fChunkSources[i] : fChunks->Get(index);
}

bool TFileChunker::fRebuildBadChunks(std::vector<std::unique_ptr<files::TPendingFile>>& rebuilt) {
  // Without a manifest nothing says what a chunk should hold; on disks the
  // host changes, the set is never all at hand.
  if (!fManifest || (OnNewDiskNeeded && fWaitForNewDisk)) return true;
  const String folder = FolderOfChunk(fChunks->Get(0));
  // A set without recovery chunks is checked as it is joined, as ever.
  if (!recovery::AnyRecoveryNamed(folder, fOut_of)) return true;
  std::vector<int32_t> bad;
  for (int32_t j = 0; j < fOut_of; ++j)
    if (!ChunkMatches(fChunks->Get(j), j, fManifest->ChunkFiles[static_cast<size_t>(j)])) bad.push_back(j);
  if (bad.empty()) return true;

  const std::vector<recovery::TRecoveryChunk> parity =
      recovery::FindRecoveryChunks(folder, fManifest->SetId, fOut_of, fChunksize);
  if (bad.size() > parity.size()) {
    String names;
    for (const int32_t j : bad) names += (names.empty() ? u"" : u", ") + fChunks->Get(j);
    const String count = Rtl::IntToStr(static_cast<int64_t>(bad.size()));
    return fFail(names + LoadResString(_QXBadChunks) + count + LoadResString(_QXRecoveryNeeded) +
                 Rtl::IntToStr(static_cast<int64_t>(parity.size())));
  }

  // Chunks a killed repair left half rebuilt beside their names.
  if (fRepair) files::RemoveLeftovers(folder.empty() ? String(u"/") : folder, files::IsChunkFileName);
  std::vector<String> surviving(static_cast<size_t>(fOut_of));
  for (int32_t j = 0; j < fOut_of; ++j) surviving[static_cast<size_t>(j)] = fChunks->Get(j);
  std::vector<recovery::TLostChunk> lost;
  for (const int32_t j : bad) {
    surviving[static_cast<size_t>(j)].clear();
    // A damaged chunk is replaced only when asked to; a rebuilt one is
    // written exclusively under a fresh name either way.
    rebuilt.push_back(std::make_unique<files::TPendingFile>(fRepair ? fChunks->Get(j) : fRestoredName));
    lost.push_back({j, fManifest->ChunkFiles[static_cast<size_t>(j)].Size, &rebuilt.back()->Stream()});
  }
  recovery::Rebuild(fOut_of, fChunksize, surviving, parity, lost);
  fChunkSources.assign(static_cast<size_t>(fOut_of), String());
  for (size_t w = 0; w < bad.size(); ++w) {
    const int32_t j = bad[w];
    files::TPendingFile& file = *rebuilt[w];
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

}  // namespace file_chunker
