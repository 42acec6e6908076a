/*
 * Computes Reed-Solomon parity while chunk files are written, stores it in recovery chunk files,
 * and later finds those files and rebuilds lost chunks from them. When writing, a stream hands
 * what its target accepted to the encoder, whose threads work queued copies into parity kept in
 * memory; all data must be added before a recovery chunk is written. When reading back, a recovery
 * chunk counts only if its header, checksum and the manifest's list agree. The rebuild then
 * inverts the generator rows of its sources, so both sides must build the same generator.
 */
#include "file_chunker_recovery.h"

#include <isa-l/erasure_code.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Bare_assemb.h"
#include "file_chunker_files.h"
#include "file_chunker_layout.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Paths.h"

namespace file_chunker::recovery {

namespace {

constexpr char kMagic[8] = {'q', 'x', 'r', 'e', 'c', 'o', 'v', '1'};
// The rebuild reads every source a stripe at a time.
constexpr int64_t kStripe = 256 * 1024;
// Threads computing parity, and the copy blocks that may wait for them.
constexpr int32_t kMaxEncoderThreads = 4;
constexpr size_t kQueuedBlocks = 8;

// Multiplies one source's bytes by column vec of the tables and XORs the products into the coding
// rows. As XOR does not depend on order, pieces may come in any sequence. The const_cast is there
// because ISA-L takes a non-const pointer for data it only reads.
void Update(size_t len, int32_t k, int32_t rows, int32_t vec, uint8_t* tables, const uint8_t* data, uint8_t** coding) {
  auto* in = const_cast<uint8_t*>(data);
  if (len >= ShortestVector) ec_encode_data_update(static_cast<int>(len), k, rows, vec, tables, in, coding);
  else ec_encode_data_update_base(static_cast<int>(len), k, rows, vec, tables, in, coding);
}

}  // namespace

std::vector<uint8_t> Generator(int32_t chunks, int32_t recovery) {
  // Row-major, one byte per coefficient: 4 chunks and 2 recovery chunks give 6 rows of 4, so 24
  // bytes, and the parity rows begin at byte 16.
  std::vector<uint8_t> matrix(static_cast<size_t>(chunks + recovery) * static_cast<size_t>(chunks));
  gf_gen_cauchy1_matrix(matrix.data(), chunks + recovery, chunks);
  return matrix;
}

std::vector<uint8_t> Header(const std::string& setId, int32_t chunks, int32_t recovery, int32_t index,
                            int32_t chunkSize) {
  Rtl::TMemoryStream header;
  header.WriteBuffer(kMagic, sizeof kMagic);
  // Copies 32 bytes whatever the length of setId, so the caller must have checked it, as
  // WriteChunk does.
  header.WriteBuffer(setId.data(), 32);
  // The order of these four fields is the file format; IsRecoveryChunkOf reads them back in the
  // same order from byte 40.
  layout::WriteLE<int32_t>(header, chunks);
  layout::WriteLE<int32_t>(header, recovery);
  layout::WriteLE<int32_t>(header, index);
  layout::WriteLE<int32_t>(header, chunkSize);
  return {header.Memory(), header.Memory() + header.Size()};
}

String RecoveryName(const String& folder, int32_t index, int32_t recovery, int32_t chunks) {
  // The name counts from 1 and the index from 0: index 0 with 2 recovery chunks and 4 chunks gives
  // "recovery 1 of 2 for 4 chunks.qxrec".
  return folder + u"/recovery " + Rtl::IntToStr(int64_t{index} + 1) + u" of " + Rtl::IntToStr(recovery) + u" for " +
         Rtl::IntToStr(chunks) + u" chunks.qxrec";
}

bool ParseRecoveryName(const String& fileName, int32_t& number, int32_t& recovery, int32_t& chunks) {
  std::u16string_view name(fileName);
  constexpr std::u16string_view head = u"recovery ", of = u" of ", forSet = u" for ", tail = u" chunks.qxrec";
  // Head and tail may share a space: "recovery chunks.qxrec" starts and ends as required but has
  // 21 characters, not the 22 of both together. Without the size test the length below would wrap
  // around.
  if (!name.starts_with(head) || !name.ends_with(tail) || name.size() < head.size() + tail.size()) return false;
  name = name.substr(head.size(), name.size() - head.size() - tail.size());
  const size_t a = name.find(of);
  if (a == std::u16string_view::npos) return false;
  const size_t b = name.find(forSet, a + of.size());
  if (b == std::u16string_view::npos) return false;
  int64_t r = 0, m = 0, k = 0;
  // The outputs are set only after every test has passed, so a refused name leaves them as they
  // were. "4 of 3 for 10" fails because r exceeds m, and 250 chunks with 6 recovery chunks fail
  // because 256 symbols exceed MaxSymbols.
  if (!files::ParseCount(name.substr(0, a), r) ||
      !files::ParseCount(name.substr(a + of.size(), b - a - of.size()), m) ||
      !files::ParseCount(name.substr(b + forSet.size()), k) || r > m || k + m > MaxSymbols)
    return false;
  number = static_cast<int32_t>(r);
  recovery = static_cast<int32_t>(m);
  chunks = static_cast<int32_t>(k);
  return true;
}

// Looks at the first eight bytes only, not at the checksum or the set. An Rtl exception while
// opening or reading counts as a no.
bool HoldsRecoveryChunk(const String& fileName) {
  try {
    auto stream = files::OpenRegularForReading(fileName);
    char magic[sizeof kMagic];
    stream->ReadBuffer(magic, sizeof magic);
    return std::memcmp(magic, kMagic, sizeof kMagic) == 0;
  } catch (const Rtl::Exception&) {
    return false;
  }
}

// ---- writing ----

TParityEncoder::TParityEncoder(int32_t chunks, int32_t recovery, int32_t chunkSize)
    : fChunks(chunks), fRecovery(recovery), fChunkSize(chunkSize) {
  std::vector<uint8_t> matrix = Generator(chunks, recovery);
  fTables.resize(static_cast<size_t>(32) * static_cast<size_t>(chunks) * static_cast<size_t>(recovery));
  // Skips the k by k identity at the top of the generator, as only the parity rows need tables.
  // ISA-L expands each coefficient to 32 bytes.
  ec_init_tables(chunks, recovery, matrix.data() + static_cast<size_t>(chunks) * static_cast<size_t>(chunks),
                 fTables.data());
  // Has to start as zeros, since each block is XORed into what is already there.
  fParity.assign(static_cast<size_t>(recovery), std::vector<uint8_t>(static_cast<size_t>(chunkSize), 0));
  // The vector routines do six rows at a pass; more threads than passes gain little.
  const int32_t threads = std::clamp<int32_t>((recovery + 5) / 6, 1, kMaxEncoderThreads);
  // Sized before the first thread starts, because fRun reads its own entry at once.
  fNext.assign(static_cast<size_t>(threads), 0);
  for (int32_t t = 0; t < threads; ++t) {
    // Splits the rows into adjoining ranges that do not overlap: 7 recovery chunks get (7 + 5) / 6
    // = 2 threads, with rows 0 to 2 and 3 to 6.
    const int32_t first = recovery * t / threads, last = recovery * (t + 1) / threads;
    fWorkers.emplace_back([this, t, first, last] { fRun(static_cast<size_t>(t), first, last - first); });
  }
}

TParityEncoder::~TParityEncoder() {
  {
    std::lock_guard lock(fMutex);
    // Set under the mutex so that a worker about to sleep cannot miss it. Workers still finish the
    // queued blocks before they return, so the joins wait for those too.
    fQuit = true;
  }
  fChanged.notify_all();
  for (std::thread& worker : fWorkers) worker.join();
}

// Copies the bytes, so the caller may reuse its buffer on return, and blocks while the queue is
// full. Each byte of a chunk must be added just once: adding it again would cancel it out of the
// parity. The range is checked before anything is queued, because the workers use the offset
// directly as a position in the parity buffers.
void TParityEncoder::Add(int32_t chunk, int64_t offset, const void* bytes, size_t count) {
  if (offset < 0 || offset + static_cast<int64_t>(count) > fChunkSize)
    throw Rtl::EWriteError(u"Chunk larger than the chunk size");
  const auto* in = static_cast<const uint8_t*>(bytes);
  for (size_t done = 0; done < count;) {
    const size_t len = std::min<size_t>(count - done, layout::CopyBlockSize);
    std::unique_lock lock(fMutex);
    fChanged.wait(lock, [&] { return fQueued.size() < kQueuedBlocks; });
    TBlock block;
    // Takes back a buffer from a finished block, which spares an allocation per block.
    if (!fFree.empty()) {
      block.Bytes = std::move(fFree.back());
      fFree.pop_back();
    }
    // Grows the buffer but never shrinks it, so Size and not Bytes.size() tells how much is valid:
    // a 1000-byte buffer reused for 60 bytes stays at 1000 with Size 60.
    block.Bytes.resize(std::max<size_t>(block.Bytes.size(), len));
    std::memcpy(block.Bytes.data(), in + done, len);
    block.Size = len;
    block.Chunk = chunk;
    block.Offset = offset + static_cast<int64_t>(done);
    fQueued.push_back(std::move(block));
    lock.unlock();
    // Wakes everyone, since workers, blocked writers and fDrain all wait on this one condition.
    fChanged.notify_all();
    done += len;
  }
}

// Every worker goes through every block, but only for its own rows. As no two workers share a row,
// the parity is written without holding the lock.
void TParityEncoder::fRun(size_t worker, int32_t firstRow, int32_t rows) {
  uint8_t* tables =
      fTables.data() + static_cast<size_t>(32) * static_cast<size_t>(fChunks) * static_cast<size_t>(firstRow);
  std::vector<uint8_t*> coding(static_cast<size_t>(rows));
  for (;;) {
    std::unique_lock lock(fMutex);
    // fNext and fFirst count blocks since the start, not places in the queue. With fFirst 10 and 3
    // blocks queued, a worker at 12 takes element 2, and one at 13 waits.
    fChanged.wait(lock, [&] { return fQuit || fNext[worker] < fFirst + fQueued.size(); });
    if (fNext[worker] >= fFirst + fQueued.size()) return;  // quitting, nothing left
    // Elements of a deque stay where they are while others are added behind them.
    const TBlock& block = fQueued[static_cast<size_t>(fNext[worker] - fFirst)];
    // The block can be read unlocked because it is not removed until this worker's own count has
    // passed it.
    lock.unlock();
    for (int32_t r = 0; r < rows; ++r)
      coding[static_cast<size_t>(r)] = fParity[static_cast<size_t>(firstRow + r)].data() + block.Offset;
    // The block's chunk number selects the column of coefficients, so blocks of different chunks
    // can follow one another freely.
    Update(block.Size, fChunks, rows, block.Chunk, tables, block.Bytes.data(), coding.data());
    lock.lock();
    ++fNext[worker];
    // The front block goes once every worker is past it.
    while (!fQueued.empty() && *std::min_element(fNext.begin(), fNext.end()) > fFirst) {
      fFree.push_back(std::move(fQueued.front().Bytes));
      fQueued.pop_front();
      ++fFirst;
    }
    lock.unlock();
    fChanged.notify_all();
  }
}

// An empty queue means that every worker has finished every block, as a block is counted only
// after its parity is in. Taking the mutex also makes that parity visible to this thread.
void TParityEncoder::fDrain() {
  std::unique_lock lock(fMutex);
  fChanged.wait(lock, [&] { return fQueued.empty(); });
}

uint32_t TParityEncoder::WriteChunk(Rtl::THandleStream& stream, int32_t index, const std::string& setId) {
  if (setId.size() != 32) throw Rtl::EWriteError(u"A recovery chunk needs the set's identifier");
  // Must come before the parity is read, or blocks still queued would be missing from the file.
  fDrain();
  const std::vector<uint8_t> header = Header(setId, fChunks, fRecovery, index, fChunkSize);
  uint32_t crc = Bare_assemb::My4Checksum(header.data(), HeaderSize);
  stream.WriteBuffer(header.data(), HeaderSize);
  const std::vector<uint8_t>& parity = fParity[static_cast<size_t>(index)];
  // The parity of sparse data is sparse: blocks of zeros stay holes.
  for (size_t done = 0; done < parity.size();) {
    const size_t len = std::min<size_t>(parity.size() - done, layout::CopyBlockSize);
    const uint8_t* block = parity.data() + done;
    crc = Bare_assemb::My4ChecksumUpdate(crc, block, static_cast<int64_t>(len));
    // Compares the block with itself shifted by one byte, so equality means that all bytes equal
    // the first, which is zero. Skipped blocks are still in the checksum above, as they read back
    // as zeros.
    if (block[0] == 0 && std::memcmp(block, block + 1, len - 1) == 0) {
      stream.Seek(static_cast<int64_t>(len), Rtl::TSeekOrigin::soCurrent);
    } else {
      const int64_t at = stream.Position();
      stream.WriteBuffer(block, static_cast<int64_t>(len));
      files::StartWriteBack(stream.Handle(), at, static_cast<int64_t>(len));
    }
    done += len;
  }
  // Written even after a skipped block, which gives the file its full length when the parity ends
  // in a hole. The checksum does not cover these four bytes.
  layout::WriteLE<uint32_t>(stream, crc);
  return crc;
}

int64_t TEncodingStream::Read(void*, int64_t) { throw Rtl::EReadError(u"A chunk being written is not read"); }

int64_t TEncodingStream::Write(const void* buffer, int64_t count) {
  // Taken before the write, which moves the position. Only the bytes the target accepted reach the
  // encoder, so a short write leaves file and parity in step. Seeking back to overwrite bytes
  // would mix old and new into the parity.
  const int64_t at = fTarget.Position();
  const int64_t written = fTarget.Write(buffer, count);
  if (written > 0) fEncoder.Add(fChunk, at, buffer, static_cast<size_t>(written));
  return written;
}

// ---- reading back ----

namespace {

// Checks a recovery chunk's header and checksum without holding it in memory.
bool IsRecoveryChunkOf(const String& fileName, const TRecoveryList& list, int32_t index) {
  try {
    auto stream = files::OpenRegularForReading(fileName);
    // The exact size is the cheapest test and comes before any reading.
    if (stream->Size() != HeaderSize + list.ChunkSize + TrailerSize) return false;
    uint8_t header[HeaderSize];
    stream->ReadBuffer(header, HeaderSize);
    // The integer fields start after 8 bytes of magic and 32 of set identifier.
    Rtl::TBytesStream fields(header + 40, 16);
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0 || std::memcmp(header + 8, list.SetId.data(), 32) != 0)
      return false;
    // Each read moves on by one field, so the order of these comparisons must stay that of Header.
    if (layout::ReadLE<int32_t>(fields) != list.Chunks || layout::ReadLE<int32_t>(fields) != list.Recovery ||
        layout::ReadLE<int32_t>(fields) != index || layout::ReadLE<int32_t>(fields) != list.ChunkSize)
      return false;
    uint32_t crc = Bare_assemb::My4Checksum(header, HeaderSize);
    std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(list.ChunkSize, layout::CopyBlockSize)));
    for (int64_t left = list.ChunkSize; left > 0;) {
      const int64_t len = std::min<int64_t>(left, static_cast<int64_t>(block.size()));
      stream->ReadBuffer(block.data(), len);
      crc = Bare_assemb::My4ChecksumUpdate(crc, block.data(), len);
      left -= len;
    }
    // The file must agree with its own trailer and also with the manifest. The second test rejects
    // a file that is intact in itself but is not the one the list names.
    return layout::ReadLE<uint32_t>(*stream) == crc && crc == list.Crcs[static_cast<size_t>(index)];
  } catch (const Rtl::Exception&) {
    return false;
  }
}

}  // namespace

std::vector<TRecoveryChunk> FindRecoveryChunks(const String& folder, const TRecoveryList& list,
                                               std::vector<String>* foreign) {
  std::vector<TRecoveryChunk> found;
  // IsRecoveryChunkOf compares 32 bytes of the identifier, so a list with any other length yields
  // nothing.
  if (list.SetId.size() != 32) return found;
  for (size_t r = 0; r < list.Crcs.size(); ++r) {
    const auto index = static_cast<int32_t>(r);
    const String name = RecoveryName(folder, index, list.Recovery, list.Chunks);
    // Names are built from the list rather than found by searching the folder. A missing file
    // lands in neither result; one that exists but fails the check goes to foreign.
    if (IsRecoveryChunkOf(name, list, index)) found.push_back({name, index, list.Recovery});
    else if (foreign && Rtl::FileExists(name)) foreign->push_back(name);
  }
  return found;
}

// ---- rebuilding ----

namespace {

// One input of the rebuild. A Row below the number of chunks is a surviving chunk, and chunks +
// Index is a recovery chunk.
struct TSource {
  std::unique_ptr<files::TOwnedHandleStream> Stream;
  int32_t Row = 0;  // of the generator
  std::vector<uint8_t> Stripe;
};

// Fills the stripe from the stream and pads it with zeros past the end.
void ReadStripe(Rtl::TStream& stream, uint8_t* stripe, int64_t len) {
  int64_t got = 0;
  // A read may return less than asked, so it goes on until the stripe is full or nothing more
  // comes.
  while (got < len) {
    const int64_t n = stream.Read(stripe + got, len - got);
    if (n <= 0) break;
    got += n;
  }
  std::memset(stripe + got, 0, static_cast<size_t>(len - got));
}

}  // namespace

// Solves for the lost chunks from exactly as many sources as the set has chunks, surviving chunks
// first, and leaves further recovery chunks unused. Output goes to each Out in order from its
// current position, so a false from goOn or an exception can leave it partly written.
bool Rebuild(int32_t chunks, int32_t chunkSize, const std::vector<String>& survivingChunks,
             const std::vector<TRecoveryChunk>& recoveryChunks, std::vector<TLostChunk>& lost,
             const std::function<bool()>& goOn) {
  if (lost.empty()) return true;
  const auto k = static_cast<size_t>(chunks);
  const int64_t stripe = std::min<int64_t>(kStripe, chunkSize);
  std::vector<TSource> sources;
  for (int32_t j = 0; j < chunks && sources.size() < k; ++j)
    if (!survivingChunks[static_cast<size_t>(j)].empty())
      sources.push_back({files::OpenRegularForReading(survivingChunks[static_cast<size_t>(j)]), j, {}});
  for (const TRecoveryChunk& r : recoveryChunks) {
    if (sources.size() == k) break;
    auto stream = files::OpenRegularForReading(r.Name);
    // Places the stream at the first parity byte, so that offsets match those of the chunk files.
    stream->SetPosition(HeaderSize);
    sources.push_back({std::move(stream), chunks + r.Index, {}});
  }
  if (sources.size() < k) throw Rtl::EReadError(u"Too few chunks to rebuild from");
  const int32_t recovery = recoveryChunks.empty() ? 0 : recoveryChunks.front().Recovery;

  // The rows of the sources, inverted, turn the sources back into the data
  // chunks; the rows of the lost ones are all that is needed.
  const std::vector<uint8_t> generator = Generator(chunks, recovery);
  std::vector<uint8_t> square(k * k), inverse(k * k);
  // With 3 chunks, chunk 1 lost and recovery index 0 present, the sources are rows 0, 2 and 3. Row
  // 1 of the inverse then gives chunk 1 from those three, in that order.
  for (size_t s = 0; s < k; ++s) std::memcpy(&square[s * k], &generator[static_cast<size_t>(sources[s].Row) * k], k);
  if (gf_invert_matrix(square.data(), inverse.data(), chunks) != 0)
    throw Rtl::EReadError(u"Recovery code cannot be inverted");
  std::vector<uint8_t> decode(lost.size() * k);
  for (size_t w = 0; w < lost.size(); ++w)
    std::memcpy(&decode[w * k], &inverse[static_cast<size_t>(lost[w].Index) * k], k);
  std::vector<uint8_t> tables(32 * k * lost.size());
  ec_init_tables(chunks, static_cast<int>(lost.size()), decode.data(), tables.data());

  std::vector<uint8_t*> in(k), out(lost.size());
  // The inputs must keep the order of sources, as column s of the decoding rows belongs to source
  // s.
  for (size_t s = 0; s < k; ++s) {
    sources[s].Stripe.resize(static_cast<size_t>(stripe));
    in[s] = sources[s].Stripe.data();
  }
  std::vector<std::vector<uint8_t>> rebuilt(lost.size(), std::vector<uint8_t>(static_cast<size_t>(stripe)));
  for (size_t w = 0; w < lost.size(); ++w) out[w] = rebuilt[w].data();
  // Past the end of the longest chunk lost, nothing more is needed.
  int64_t end = 0;
  // Capping at the chunk size also keeps the reads of recovery chunks out of their trailing
  // checksum.
  for (const TLostChunk& l : lost) end = std::max(end, std::min<int64_t>(l.Size, chunkSize));
  for (int64_t offset = 0; offset < end; offset += stripe) {
    if (!goOn()) return false;
    const int64_t len = std::min<int64_t>(stripe, end - offset);
    // Every source advances by the same len each time, which keeps them aligned without seeking.
    for (size_t s = 0; s < k; ++s) ReadStripe(*sources[s].Stream, in[s], len);
    if (static_cast<size_t>(len) >= ShortestVector)
      ec_encode_data(static_cast<int>(len), chunks, static_cast<int>(lost.size()), tables.data(), in.data(),
                     out.data());
    else
      ec_encode_data_base(static_cast<int>(len), chunks, static_cast<int>(lost.size()), tables.data(), in.data(),
                          out.data());
    for (size_t w = 0; w < lost.size(); ++w) {
      // Cuts off the zero padding. A lost chunk of 300 KiB keeps 256 KiB of the first stripe and
      // 44 KiB of the second; at later offsets the difference is negative and clamps to 0.
      const int64_t keep = std::clamp<int64_t>(lost[w].Size - offset, 0, len);
      if (keep > 0) lost[w].Out->WriteBuffer(out[w], keep);
    }
  }
  return true;
}

}  // namespace file_chunker::recovery
