#pragma once
// Splits a large file into a numbered set of chunk files and joins such a set
// back into the file it was made from.
//
// Chunk k of n lives in <folder>/chunk k of n.tmp. Every chunk holds its
// 0-based number, its share of the data and the CRC-32 of that share; chunk 1
// starts with a header naming the source and describing the set.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "rtl/Component.h"
#include "rtl/DateTime.h"
#include "rtl/OperationGuard.h"
#include "rtl/Streams.h"
#include "rtl/StringList.h"

namespace file_chunker {

namespace manifest {
struct TManifest;
}  // namespace manifest
namespace recovery {
class TParityEncoder;
class TChunkFileEncoder;
struct TWrittenChunk;
}  // namespace recovery
namespace files {
class TPendingFile;
}  // namespace files
class TBackgroundDigest;

using Rtl::String;

using TOnChunkFileMadeEvent = std::function<void(const String& filename, int32_t number, int32_t out_of)>;
using TOnRestoreFileEvent = std::function<void(const String& filename, int32_t number, int32_t out_of)>;
// num_done: the 1-based number of the chunk about to be written or read.
using TOnNewDiskNeededEvent = std::function<void(int32_t num_done)>;
// percent: how much of the zip step is done, 0 to 100.
using TOnZipProgressEvent = std::function<void(int32_t percent)>;

// A file stream that checksums what it copies.
class TMyFileStream : public Rtl::TFileStream {
public:
  TMyFileStream(const String& fileName, uint16_t mode) : Rtl::TFileStream(fileName, mode) {}
  // The CRC-32 of every byte the last MyCopyFrom copied (0 before any copy).
  int32_t Checksum() const { return fChecksum; }
  // Copies exactly Count bytes from Source in large blocks; a short read
  // raises EReadError. Returns Count.
  int32_t MyCopyFrom(Rtl::TStream& Source, int32_t Count);

private:
  int32_t fChecksum = 0;
};

// The most chunks a set may have, so that building the names of a set from a
// forged header stays cheap; the writer and the restorer both keep to it.
// 71,429 chunks hold 100 GB (10^11 bytes) at the default chunk size.
inline constexpr int32_t MaxChunkCount = 71429;

class TFileChunker : public Rtl::TComponent {
public:
  explicit TFileChunker(Rtl::TComponent* AOwner);
  ~TFileChunker() override;
  String ClassName() const override { return u"TFileChunker"; }

  // Writes the chunk set of Sourcename into DirCreating and returns the
  // number of chunk files written; raises "Copy failure" when fewer than
  // planned were written. A missing source writes nothing and returns 0.
  int32_t MakeChunkFiles();
  // Joins the set whose chunk 1 is Sourcename into DirRestoring; true when
  // every chunk was restored and passed its checks. The file is written
  // beside RestoredName and replaces it only then; with DeleteAfterRestore
  // the chunks are deleted once it is in place.
  bool RestoreAllChunks();
  // Ends the running operation after the chunk in hand.
  void Stop();
  // Writing and restoring run one at a time: called from a handler, a yield
  // or a message box of the other, or from another thread meanwhile, they
  // raise Rtl::EComponentBusy naming it; so do the setters of the names and
  // the chunk size, which the running operation reads throughout.

  // Why the last MakeChunkFiles raised "Copy failure" when the user ended
  // it (kept an existing set, or gave up at "No room"); empty otherwise.
  const String& WriteProblem() const { return fWriteProblem; }
  // Why the last RestoreAllChunks returned false, naming the file and the
  // reason; empty after a restore that succeeded.
  const String& RestoreProblem() const { return fRestoreProblem; }
  // True when the last restore checked the chunks and the joined data
  // against the set's manifest; a set written without one restores
  // unchecked.
  bool SetMembershipChecked() const { return fMembershipChecked; }

  bool ZipToo() const { return fZiptoo; }
  void SetZipToo(bool v) {
    const Rtl::TOperationScope busy(fBusy, u"SetZipToo");
    fZiptoo = v;
  }
  bool WaitForNewDisk() const { return fWaitForNewDisk; }
  void SetWaitForNewDisk(bool v) {
    const Rtl::TOperationScope busy(fBusy, u"SetWaitForNewDisk");
    fWaitForNewDisk = v;
  }
  bool DeleteAfterRestore() const { return fDeleteChunksAfterwards; }
  void SetDeleteAfterRestore(bool v) {
    const Rtl::TOperationScope busy(fBusy, u"SetDeleteAfterRestore");
    fDeleteChunksAfterwards = v;
  }
  const String& Sourcename() const { return fSourcename; }
  void SetSourcename(const String& v) {
    const Rtl::TOperationScope busy(fBusy, u"SetSourcename");
    fSourcename = v;
  }
  int32_t ChunkSize() const { return fChunksize; }
  void SetChunkSize(int32_t v) {
    const Rtl::TOperationScope busy(fBusy, u"SetChunkSize");
    fChunksize = v;
  }
  const String& DirCreating() const { return fDirCreating; }
  void SetDirCreating(const String& v) {
    const Rtl::TOperationScope busy(fBusy, u"SetDirCreating");
    fDirCreating = v;
  }
  const String& RestoredName() const { return fRestoredName; }
  void SetRestoredName(const String& v) {
    const Rtl::TOperationScope busy(fBusy, u"SetRestoredName");
    fRestoredName = v;
  }
  const String& DirRestoring() const { return fDirRestoring; }
  void SetDirRestoring(const String& v) {
    const Rtl::TOperationScope busy(fBusy, u"SetDirRestoring");
    fDirRestoring = v;
  }
  const String& FirstFileInSet() const { return fFirstFileInSet; }
  void SetFirstFileInSet(const String& v) {
    const Rtl::TOperationScope busy(fBusy, u"SetFirstFileInSet");
    fFirstFileInSet = v;
  }
  const String& DirWorking() const { return fDirWorking; }
  void SetDirWorking(const String& v) {
    const Rtl::TOperationScope busy(fBusy, u"SetDirWorking");
    fDirWorking = v;
  }
  const Rtl::TStringList& ChunkerFilenames() const { return *fChunks; }
  // Recovery chunks written beside the set (0: none): as many chunks of the
  // set as there are recovery chunks can be lost or damaged and rebuilt.
  int32_t RecoveryChunks() const { return fRecoveryCount; }
  void SetRecoveryChunks(int32_t v) {
    const Rtl::TOperationScope busy(fBusy, u"SetRecoveryChunks");
    fRecoveryCount = v;
  }
  // A restore puts the chunks it rebuilt back under their names in the set's
  // folder, replacing what lies there; otherwise they live only as long as
  // the restore.
  bool RepairChunks() const { return fRepair; }
  void SetRepairChunks(bool v) { fRepair = v; }
  // The chunks the last restore rebuilt from the recovery chunks.
  const std::vector<String>& RebuiltChunks() const { return fRebuilt; }
  uint16_t PackLevel() const { return fPackLevel; }

  TOnChunkFileMadeEvent OnChunkMade;
  TOnRestoreFileEvent OnRestoreOne;
  TOnNewDiskNeededEvent OnNewDiskNeeded;
  // A chunk that was missing or failed its checks was rebuilt and matches
  // the set's manifest; it fires before the join.
  TOnRestoreFileEvent OnChunkRebuilt;
  // Fires as the zip step compresses the source; the step also yields, so
  // that Stop ends it.
  TOnZipProgressEvent OnZipProgress;

  // The keep-going flag of the running operation.
  bool processing = false;

protected:
  // Removes one trailing '/' from DirWorking, DirCreating and DirRestoring.
  void fCheckSlashes();
  // Bytes of a chunk that are not data: the header (name bytes + 24), number
  // and checksum for index 0; number and checksum for any other index.
  int32_t fComputeOverhead(int32_t index) const;
  // "<folder>/chunk <index+1> of <count>.tmp"; index 0 also sets FirstFileInSet.
  String fAChunkfilename(const String& folder, int32_t index, int32_t count);
  // The disk-change dialogue; true means go on. With checkSpace the path is
  // the chunk folder (writing), otherwise the name of a chunk (restoring).
  bool fGetNewDisk(int32_t disk, int64_t need, const String& path, bool checkSpace);
  // Reads chunk 1's header and rebuilds ChunkerFilenames; false when chunk 1
  // is missing or its header cannot describe a real set.
  bool fFindHeaderInfo();

  int32_t ftest_CheckSum = 0;
  int32_t fAttributos = 0;
  int32_t fthis_filenum = 0;
  int32_t fOut_of = 0;
  Rtl::TDateTime fDataArquivo = 0;

private:
  // The archive of the source as the data of the set; false when nothing was added.
  bool fZipSource(std::unique_ptr<Rtl::TStream>& data);
  // Notes the source's attributes, refuses what cannot be chunked, and opens
  // the data of the set: the source or its archive; none when nothing was zipped.
  std::unique_ptr<Rtl::TStream> fOpenSourceData();
  void fCheckLimits(int64_t dataSize) const;
  int32_t fCountChunks(int64_t dataSize) const;
  // Counts the chunks and refuses names that would replace the source.
  void fStartSet(int64_t dataSize);
  // Writes the chunks of the counted set and, once all are, its manifest;
  // returns the number written.
  int32_t fWriteChunks(Rtl::TStream& data, int64_t left);
  void fWriteChunk(int32_t index, Rtl::TStream& data, int64_t& left, int64_t& need);
  // Writes chunk 1's header and notes its CRC-32 for the manifest.
  void fWriteHeader(Rtl::TStream& chunk);
  // The manifest of the set just written, beside its chunks.
  void fWriteManifest();
  // With RecoveryChunks: refuses what they cannot be made for, and starts the parity.
  void fStartRecovery();
  // The recovery chunks of the set just written, beside its last chunk.
  void fWriteRecoveryChunks();
  // All recovery chunks at once from the chunk files, in a folder with room
  // for them; the chunks not added while the others were written first.
  void fWriteRecoveryFromChunkFiles();
  // In a folder with room for the rest of the set, the parity of the chunks
  // written so far is computed while the next ones are written.
  void fEncodeWrittenChunks(int32_t written);
  void fStartChunkFileEncoder();
  // Stops the encoder and removes its unfinished files.
  void fDropChunkFileEncoder();
  std::vector<recovery::TWrittenChunk> fWrittenSince(size_t first, int32_t written) const;
  // From now on the parity is computed as the chunks stream by and held
  // until the end, as the disk may change; the first written ones are read
  // back into it.
  void fStreamRecovery(int32_t written);
  // Rebuilds the chunks that are missing or fail the manifest's checks from
  // the recovery chunks, where the set has some; false (with the problem set)
  // when more are bad than can be rebuilt.
  bool fRebuildBadChunks();
  // A restore may start from any chunk of a set or from its manifest: sets
  // Sourcename to chunk 1's name, and headerFrom to the file its header is
  // read from (chunk 1 rebuilt when it is lost or damaged); false (with the
  // problem set) when a rebuild was needed and refused.
  bool fFindChunkOne(String& headerFrom);
  // The file a chunk is read from: the chunk, or the one rebuilt for it.
  String fChunkSource(int32_t index) const;
  // Reads the manifest beside chunk 1, if there is one; false (with the
  // problem set) when it is damaged or does not fit chunk 1's header.
  bool fLoadManifest(const String& folder, const String& chunkOne);
  // Checks what the restore saw against the manifest; false with the
  // problem set when anything differs.
  bool fCheckAgainstManifest(int32_t index);
  bool fFail(const String& problem);
  // Asks before chunk files of the set to be written (indexes from to to,
  // exclusive) are replaced, unless allowed already; false when the user
  // keeps them. An OK sets allowed for the rest of the set. A name that
  // holds a file other than a chunk of that place is refused (EFCreateError).
  bool fConfirmReplacingSet(int32_t from, int32_t to, bool& allowed);
  // The chunk files in folder that the "No room" answer may delete: those of
  // other sets and earlier runs, never one this run wrote.
  std::vector<String> fOldChunkFiles(const String& folder) const;
  // Reads the header fields into the component; false when they cannot be real.
  bool fReadHeader(Rtl::TStream& chunk);
  // Joins every chunk into joined, counting those restored; false (with the
  // problem set) when one failed or the restore was stopped.
  bool fJoinChunks(Rtl::THandleStream& joined, int32_t& restored);
  // Checks the joined data against the set's manifest, where there is one.
  bool fCheckJoined(Rtl::THandleStream& joined);
  // With DeleteAfterRestore: the set's chunks and manifest, once restored.
  void fDeleteRestoredSet();
  // Restores one chunk into the joined file; true when it passed its checks.
  bool fRestoreChunk(int32_t index, Rtl::THandleStream& joined, int32_t restored);
  // True when RestoredName is one of the set's chunk files.
  bool fTargetIsInTheSet() const;
  // Asks before RestoredName is replaced, if it is there; false (with the
  // problem set) when the user keeps it. replacingFile: a regular file is
  // replaced (and kept as a backup), not a link.
  bool fConfirmReplacingTarget(bool& replacingFile);
  // What a restore does before the chunks are read: finds the set and its
  // header, refuses a target that is part of the set, asks before replacing
  // one, clears what a killed restore left; false (with the problem set) to end.
  bool fPrepareRestore(bool& replacing);
  // Unpacks the joined file when the set was zipped and puts the result in
  // the target's place; false (with the problem set) when unpacking failed.
  bool fPutRestoredInPlace(files::TPendingFile& joined, bool replacing);
  // True when RestoredName is where the set's manifest lies.
  bool fTargetIsTheManifest() const;
  // Unpacks the single entry of the joined archive into unpacked; false when
  // that fails.
  bool fUnzipRestored(const String& joined, const String& unpacked);
  void fApplySourceAttributes(const String& fileName);

  std::unique_ptr<Rtl::TStringList> fChunks;
  // The set's manifest: built while writing, read when restoring.
  std::unique_ptr<manifest::TManifest> fManifest;
  std::unique_ptr<TBackgroundDigest> fDigest;
  std::unique_ptr<recovery::TParityEncoder> fParity;
  // The recovery chunks being made from the chunk files, and their new files.
  std::vector<std::unique_ptr<files::TPendingFile>> fRecoveryFiles;
  std::unique_ptr<recovery::TChunkFileEncoder> fChunkFileEncoder;
  // By index: where a rebuilt chunk is read from; empty for the others.
  std::vector<String> fChunkSources;
  std::vector<String> fRebuilt;
  // The rebuilt chunks of the running restore, until it ends.
  std::vector<std::unique_ptr<files::TPendingFile>> fRebuiltFiles;
  int32_t fRecoveryCount = 0;
  bool fRepair = false;
  // Size and CRC-32 of each whole chunk file written or read.
  std::vector<std::pair<int64_t, uint32_t>> fChunkRecords;
  uint32_t fHeaderCrc = 0;
  String fManifestName;
  String fRestoreProblem;
  String fWriteProblem;
  bool fMembershipChecked = false;
  // Device and inode of every chunk the running MakeChunkFiles wrote.
  std::vector<std::pair<uint64_t, uint64_t>> fWrittenChunks;
  String fFirstFileInSet;
  String fRestoredName;
  String fDirCreating;
  String fDirRestoring;
  String fDirWorking;
  String fSourcename;
  int32_t fChunksize = 1400000;
  uint16_t fPackLevel = 9;
  bool fDeleteChunksAfterwards = false;
  bool fWaitForNewDisk = false;
  bool fZiptoo = false;
  Rtl::TOperationGuard fBusy;
};

// Registers TFileChunker with its published properties on the palette page
// "Samples". The library calls it when it is loaded.
void Register();

}  // namespace file_chunker
