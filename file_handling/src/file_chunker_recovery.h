#pragma once
// Recovery chunks: Reed-Solomon parity over the chunk files of a set, so that
// up to as many chunks as there are recovery chunks can be rebuilt when lost,
// damaged or replaced by a chunk of another set.
//
// The code's symbols are whole chunk files, each padded with zeros to the
// chunk size (only the last chunk, or the only one, is shorter); a rebuilt
// chunk is thus byte for byte the chunk file, header and checksum included.
// The coefficients are the Cauchy matrix of ISA-L (gf_gen_cauchy1_matrix),
// whose every square part can be inverted, for k chunks and m recovery chunks.
//
// Recovery chunk r of m for a set of k chunks is
// "<folder>/recovery <r> of <m> for <k> chunks.qxrec" (no chunk mask matches
// it): little-endian,
//   magic       8   "qxrecov1"
//   set id     32   the manifest's set identifier, as hex digits
//   chunks      4   k
//   recovery    4   m
//   index       4   r - 1
//   chunk size  4   the symbol size
//   parity      chunk size bytes
//   crc32       4   of every byte before it
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rtl/Streams.h"
#include "rtl/String.h"

namespace file_chunker::manifest {
struct TManifest;
}  // namespace file_chunker::manifest

namespace file_chunker::recovery {

using Rtl::String;

// GF(2^8) codes take at most 255 symbols: chunks and recovery chunks together.
inline constexpr int32_t MaxSymbols = 255;
// Where the disk may change before the recovery chunks are written, their
// parity is held in memory (recovery chunks times chunk size), which may not
// exceed this.
inline constexpr int64_t MaxParityBytes = int64_t{1} << 30;
inline constexpr int64_t HeaderSize = 8 + 32 + 16;
inline constexpr int64_t TrailerSize = 4;
// The vector routines want pieces of some length; shorter ones (headers,
// the tail of a chunk) take the plain routine, which gives the same bytes.
inline constexpr size_t ShortestVector = 64;

// The full generator of the code: k rows of identity, then m rows of parity.
std::vector<uint8_t> Generator(int32_t chunks, int32_t recovery);
// The first HeaderSize bytes of recovery chunk index (0-based).
std::vector<uint8_t> Header(const std::string& setId, int32_t chunks, int32_t recovery, int32_t index,
                            int32_t chunkSize);

String RecoveryName(const String& folder, int32_t index, int32_t recovery, int32_t chunks);
// True for "recovery <r> of <m> for <k> chunks.qxrec", with r, m and k as the
// names of a writer make them.
bool ParseRecoveryName(const String& fileName, int32_t& number, int32_t& recovery, int32_t& chunks);

// True when fileName is a regular file that begins as a recovery chunk does.
bool HoldsRecoveryChunk(const String& fileName);

// Accumulates the parity of the chunk files as they are written, in any
// order of chunks and of pieces within one. The parity is computed on
// threads of its own, each for some of the recovery chunks, while the copy
// goes on; a few queued blocks bound how far they may fall behind.
class TParityEncoder {
public:
  TParityEncoder(int32_t chunks, int32_t recovery, int32_t chunkSize);
  ~TParityEncoder();
  TParityEncoder(const TParityEncoder&) = delete;
  TParityEncoder& operator=(const TParityEncoder&) = delete;
  // Adds bytes of chunk (0-based) found at offset in its file.
  void Add(int32_t chunk, int64_t offset, const void* bytes, size_t count);
  // Writes recovery chunk index (0-based) to a new file, once all added is
  // in, handing each block to the disk as it goes; returns its CRC-32 (its
  // last four bytes), which the manifest lists.
  uint32_t WriteChunk(Rtl::THandleStream& file, int32_t index, const std::string& setId);
  int32_t Recovery() const { return fRecovery; }

private:
  struct TBlock {
    std::vector<uint8_t> Bytes;
    size_t Size = 0;
    int32_t Chunk = 0;
    int64_t Offset = 0;
  };
  void fRun(size_t worker, int32_t firstRow, int32_t rows);
  void fDrain();

  int32_t fChunks, fRecovery, fChunkSize;
  std::vector<uint8_t> fTables;
  std::vector<std::vector<uint8_t>> fParity;
  std::mutex fMutex;
  std::condition_variable fChanged;
  std::deque<TBlock> fQueued;
  std::vector<std::vector<uint8_t>> fFree;
  // Blocks dropped from the front of the queue, and each worker's next block.
  uint64_t fFirst = 0;
  std::vector<uint64_t> fNext;
  bool fQuit = false;
  std::vector<std::thread> fWorkers;
};

// Writes through to a chunk file and feeds what is written to the encoder;
// a skipped hole adds nothing, as zeros add nothing to the parity.
class TEncodingStream : public Rtl::TStream {
public:
  TEncodingStream(Rtl::THandleStream& target, TParityEncoder& encoder, int32_t chunk)
      : fTarget(target), fEncoder(encoder), fChunk(chunk) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, Rtl::TSeekOrigin origin) override { return fTarget.Seek(offset, origin); }
  int64_t Size() override { return fTarget.Size(); }
  void SetSize(int64_t newSize) override { fTarget.SetSize(newSize); }

private:
  Rtl::THandleStream& fTarget;
  TParityEncoder& fEncoder;
  int32_t fChunk;
};

// A chunk file just written, as its writer knows it: its size and the
// CRC-32 of all but its last four bytes.
struct TWrittenChunk {
  String Name;
  int64_t Size = 0;
  uint32_t Crc = 0;
};

// A recovery chunk's new file: its name, where it is written and that file.
struct TRecoveryOut {
  String Name;
  String Pending;
  Rtl::THandleStream* File = nullptr;
};

// Computes the recovery chunks of a set from its chunk files once they are
// written, a stripe of every chunk file at a time on threads of its own, and
// writes them into their new files (outs, by index) all at once. Chunks may
// be added in passes while later ones are written: the parity of those
// added so far lies in the new files. Memory stays a few MiB whatever the
// set's size. A chunk file that is not as written any more (size, checksum)
// raises EReadError naming it, as a failed read or write does.
class TChunkFileEncoder {
public:
  TChunkFileEncoder(int32_t chunks, int32_t chunkSize, std::vector<TRecoveryOut> outs);
  ~TChunkFileEncoder();
  TChunkFileEncoder(const TChunkFileEncoder&) = delete;
  TChunkFileEncoder& operator=(const TChunkFileEncoder&) = delete;
  // True while a pass runs.
  bool Busy();
  // The chunks added so far (or being added): the first of the set, in order.
  size_t Added() const { return fAdded.size(); }
  // Starts adding the next chunks in the background, once the pass before
  // has ended.
  void AddInBackground(std::vector<TWrittenChunk> chunks);
  // Adds the last chunks and completes the recovery chunks; their CRC-32
  // (their last four bytes), which the manifest lists. goOn is asked now and
  // then; false from it ends the writing and the result is then empty.
  std::vector<uint32_t> Finish(std::vector<TWrittenChunk> rest, const std::string& setId,
                               const std::function<bool()>& goOn);

private:
  void fStart(std::vector<TWrittenChunk> chunks, bool last);
  bool fWait(const std::function<bool()>& goOn);
  void fJoin();
  void fWork();
  void fStripe(size_t s, std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::vector<uint8_t>& before);
  void fCheckChunks() const;
  int64_t fStripeLength(size_t s) const;

  std::vector<TRecoveryOut> fOuts;
  size_t fK, fM;
  int64_t fChunkSize;
  size_t fWidth = 0, fStripes = 0;
  std::vector<uint8_t> fGenerator;
  std::vector<TWrittenChunk> fAdded;
  std::vector<std::unique_ptr<Rtl::THandleStream>> fInputs;
  // The new files, read back as the parity of later passes is added.
  std::vector<std::unique_ptr<Rtl::THandleStream>> fReadBack;
  // The pass that runs: its first chunk, its tables, whether it is the last.
  size_t fFirst = 0;
  std::vector<uint8_t> fTables;
  bool fLast = false;
  // By stripe, then by chunk or recovery chunk; each stripe is one thread's.
  std::vector<uint32_t> fChunkCrcs, fParityCrcs;
  std::atomic<size_t> fNext{0};
  std::atomic<bool> fStop{false};
  std::mutex fMutex;
  std::condition_variable fChanged;
  std::vector<std::thread> fWorkers;
  size_t fFinished = 0;
  std::exception_ptr fError;
};

// A recovery chunk read back: its place in the code and where it lies.
struct TRecoveryChunk {
  String Name;
  int32_t Index = 0;
  int32_t Recovery = 0;  // recovery chunks of its set
};

// What a set's manifest says of its recovery chunks: how many were made and
// the CRC-32 of each one written (index 0 first).
struct TRecoveryList {
  std::string SetId;
  int32_t Chunks = 0;
  int32_t ChunkSize = 0;
  int32_t Recovery = 0;
  std::vector<uint32_t> Crcs;
};

TRecoveryList ListOf(const manifest::TManifest& m);

// The recovery chunks in folder that the list names and that are whole and
// of its set. foreign receives the names of those that are not.
std::vector<TRecoveryChunk> FindRecoveryChunks(const String& folder, const TRecoveryList& list,
                                               std::vector<String>* foreign = nullptr);

// A chunk file to rebuild: its index and the size the manifest gives it.
struct TLostChunk {
  int32_t Index = 0;
  int64_t Size = 0;
  Rtl::TStream* Out = nullptr;
};

// Rebuilds the lost chunks from the surviving ones (names by index; an empty
// name is not used) and recovery chunks, all of one set; at least as many
// sources as chunks are needed. Memory: one stripe per source and per lost
// chunk. goOn is asked before each stripe; false from it ends the rebuild,
// which then returns false.
bool Rebuild(int32_t chunks, int32_t chunkSize, const std::vector<String>& survivingChunks,
             const std::vector<TRecoveryChunk>& recoveryChunks, std::vector<TLostChunk>& lost,
             const std::function<bool()>& goOn);

}  // namespace file_chunker::recovery
