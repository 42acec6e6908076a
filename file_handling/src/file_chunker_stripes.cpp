// Recovery chunks computed from the chunk files of a set as they are
// written, a stripe of every chunk file at a time, read back (from the page
// cache as a rule): memory does not grow with the set, and the parity is
// taken from what was written. The parity of the chunks added so far lies in
// the recovery chunks' new files until the last chunks are added.
#include <isa-l/erasure_code.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "Bare_assemb.h"
#include "MyFileStuffConst.h"
#include "file_chunker_files.h"
#include "file_chunker_recovery.h"
#include "rtl/Exception.h"

namespace file_chunker::recovery {

namespace {

// Each thread holds a stripe of every chunk and two of every recovery
// chunk: about this much, whatever the number of chunks.
constexpr size_t kThreadBudget = size_t{4} << 20;
constexpr size_t kPage = 4096;
constexpr size_t kMaxWidth = size_t{1} << 20;
// The code runs over columns this wide, so that the part of every chunk it
// reads stays in the core's cache for all rows.
constexpr size_t kColumn = 4096;
constexpr unsigned kMaxThreads = 4;
// Passes while chunks are being written leave the writer its cores.
constexpr unsigned kBackgroundThreads = 2;

// Reads count bytes at offset; a file shorter than that is not as written.
void ReadFully(int fd, uint8_t* into, size_t count, int64_t at, const String& name) {
  for (size_t got = 0; got < count;) {
    const ssize_t n = ::pread(fd, into + got, count - got, at + static_cast<int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Rtl::EReadError(Rtl::FileErrorText(u"Cannot read file", name, errno));
    if (n == 0) throw Rtl::EReadError(name + Rtl::LoadResString(MyFileStuffConst::_QXChangedWhileWriting));
    got += static_cast<size_t>(n);
  }
}

// Reads what a file being written holds at offset; zeros past its end.
void ReadWritten(int fd, uint8_t* into, size_t count, int64_t at, const String& name) {
  size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd, into + got, count - got, at + static_cast<int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Rtl::EReadError(Rtl::FileErrorText(u"Cannot read file", name, errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  std::memset(into + got, 0, count - got);
}

void WriteFully(int fd, const uint8_t* from, size_t count, int64_t at, const String& name) {
  for (size_t put = 0; put < count;) {
    const ssize_t n = ::pwrite(fd, from + put, count - put, at + static_cast<int64_t>(put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Rtl::EWriteError(Rtl::FileErrorText(u"Cannot write file", name, n < 0 ? errno : ENOSPC));
    put += static_cast<size_t>(n);
  }
}

bool AllZero(const uint8_t* bytes, size_t count) {
  return count == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0);
}

uint32_t Combine(uint32_t crc, uint32_t next, int64_t nextLength) {
  return static_cast<uint32_t>(crc32_combine64(crc, next, static_cast<z_off64_t>(nextLength)));
}

}  // namespace

TChunkFileEncoder::TChunkFileEncoder(int32_t chunks, int32_t chunkSize, std::vector<TRecoveryOut> outs)
    : fOuts(std::move(outs)), fK(static_cast<size_t>(chunks)), fM(fOuts.size()), fChunkSize(chunkSize) {
  fWidth = std::clamp(kThreadBudget / (fK + 2 * fM) / kPage * kPage, kPage, kMaxWidth);
  fStripes = (static_cast<size_t>(chunkSize) + fWidth - 1) / fWidth;
  fGenerator = Generator(chunks, static_cast<int32_t>(fM));
  fChunkCrcs.assign(fStripes * fK, 0);
  fParityCrcs.assign(fStripes * fM, 0);
  for (const TRecoveryOut& out : fOuts) {
    auto stream = files::OpenRegularForReading(out.Pending);
    struct stat reading {};
    struct stat writing {};
    if (::fstat(stream->Handle(), &reading) != 0 || ::fstat(out.File->Handle(), &writing) != 0 ||
        reading.st_dev != writing.st_dev || reading.st_ino != writing.st_ino)
      throw Rtl::EFOpenError(out.Pending + Rtl::LoadResString(MyFileStuffConst::_QXChangedWhileWriting));
    fReadBack.push_back(std::move(stream));
  }
}

TChunkFileEncoder::~TChunkFileEncoder() {
  fStop = true;
  fJoin();
}

bool TChunkFileEncoder::Busy() {
  std::lock_guard lock(fMutex);
  return fFinished < fWorkers.size();
}

void TChunkFileEncoder::fJoin() {
  for (std::thread& worker : fWorkers) worker.join();
  fWorkers.clear();
  fFinished = 0;
}

void TChunkFileEncoder::fStart(std::vector<TWrittenChunk> chunks, bool last) {
  fJoin();
  if (fError) std::rethrow_exception(fError);
  fFirst = fAdded.size();
  for (TWrittenChunk& c : chunks) {
    fInputs.push_back(files::OpenRegularForReading(c.Name));
    fAdded.push_back(std::move(c));
  }
  fLast = last;
  // The rows of the code for the chunks of this pass only.
  const size_t count = fAdded.size() - fFirst;
  std::vector<uint8_t> part(fM * count);
  for (size_t r = 0; r < fM; ++r)
    for (size_t j = 0; j < count; ++j) part[r * count + j] = fGenerator[(fK + r) * fK + fFirst + j];
  fTables.resize(32 * count * fM);
  ec_init_tables(static_cast<int>(count), static_cast<int>(fM), part.data(), fTables.data());
  fNext = 0;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, last ? kMaxThreads : kBackgroundThreads);
  for (unsigned t = 0; t < threads; ++t) fWorkers.emplace_back([this] { fWork(); });
}

void TChunkFileEncoder::AddInBackground(std::vector<TWrittenChunk> chunks) { fStart(std::move(chunks), false); }

std::vector<uint32_t> TChunkFileEncoder::Finish(std::vector<TWrittenChunk> rest, const std::string& setId,
                                                const std::function<bool()>& goOn) {
  if (setId.size() != 32) throw Rtl::EWriteError(u"A recovery chunk needs the set's identifier");
  if (!fWait(goOn)) return {};
  fStart(std::move(rest), true);
  if (fAdded.size() != fK) throw Rtl::EWriteError(u"Recovery chunks need every chunk of the set");
  if (!fWait(goOn)) return {};
  fJoin();
  if (fError) std::rethrow_exception(fError);
  fCheckChunks();
  std::vector<uint32_t> crcs;
  for (size_t r = 0; r < fM; ++r) {
    const std::vector<uint8_t> header = Header(setId, static_cast<int32_t>(fK), static_cast<int32_t>(fM),
                                               static_cast<int32_t>(r), static_cast<int32_t>(fChunkSize));
    uint32_t crc = Bare_assemb::My4Checksum(header.data(), HeaderSize);
    for (size_t s = 0; s < fStripes; ++s) crc = Combine(crc, fParityCrcs[s * fM + r], fStripeLength(s));
    uint8_t trailer[TrailerSize];
    for (size_t i = 0; i < sizeof trailer; ++i) trailer[i] = static_cast<uint8_t>(crc >> (8 * i));
    const int fd = fOuts[r].File->Handle();
    WriteFully(fd, header.data(), header.size(), 0, fOuts[r].Name);
    WriteFully(fd, trailer, sizeof trailer, HeaderSize + fChunkSize, fOuts[r].Name);
    crcs.push_back(crc);
  }
  return crcs;
}

bool TChunkFileEncoder::fWait(const std::function<bool()>& goOn) {
  for (;;) {
    if (!goOn()) {
      fStop = true;
      return false;
    }
    std::unique_lock lock(fMutex);
    if (fFinished == fWorkers.size()) return true;
    fChanged.wait_for(lock, std::chrono::milliseconds(50));
  }
}

int64_t TChunkFileEncoder::fStripeLength(size_t s) const {
  return std::min<int64_t>(static_cast<int64_t>(fWidth), fChunkSize - static_cast<int64_t>(s * fWidth));
}

void TChunkFileEncoder::fWork() {
  try {
    std::vector<uint8_t> in((fAdded.size() - fFirst) * fWidth), out(fM * fWidth), before(fM * fWidth);
    for (size_t s; !fStop && (s = fNext++) < fStripes;) fStripe(s, in, out, before);
  } catch (...) {
    std::lock_guard lock(fMutex);
    if (!fError) fError = std::current_exception();
    fStop = true;
  }
  std::lock_guard lock(fMutex);
  ++fFinished;
  fChanged.notify_all();
}

void TChunkFileEncoder::fStripe(size_t s, std::vector<uint8_t>& in, std::vector<uint8_t>& out,
                                std::vector<uint8_t>& before) {
  const int64_t at = static_cast<int64_t>(s * fWidth);
  const auto len = static_cast<size_t>(fStripeLength(s));
  const size_t count = fAdded.size() - fFirst;
  for (size_t i = 0; i < count; ++i) {
    const TWrittenChunk& chunk = fAdded[fFirst + i];
    uint8_t* piece = in.data() + i * fWidth;
    // A symbol is its chunk file, padded with zeros to the chunk size.
    const auto have = static_cast<size_t>(std::clamp<int64_t>(chunk.Size - at, 0, static_cast<int64_t>(len)));
    ReadFully(fInputs[fFirst + i]->Handle(), piece, have, at, chunk.Name);
    std::memset(piece + have, 0, len - have);
    // The chunk's checksum leaves out its last four bytes.
    const int64_t checked = std::clamp<int64_t>(chunk.Size - 4 - at, 0, static_cast<int64_t>(have));
    fChunkCrcs[s * fK + fFirst + i] = Bare_assemb::My4Checksum(piece, checked);
  }
  std::vector<uint8_t*> inputs(count), outputs(fM);
  for (size_t c = 0; c < len; c += kColumn) {
    const size_t n = std::min(kColumn, len - c);
    for (size_t i = 0; i < count; ++i) inputs[i] = in.data() + i * fWidth + c;
    for (size_t r = 0; r < fM; ++r) outputs[r] = out.data() + r * fWidth + c;
    if (n >= ShortestVector)
      ec_encode_data(static_cast<int>(n), static_cast<int>(count), static_cast<int>(fM), fTables.data(), inputs.data(),
                     outputs.data());
    else
      ec_encode_data_base(static_cast<int>(n), static_cast<int>(count), static_cast<int>(fM), fTables.data(),
                          inputs.data(), outputs.data());
  }
  for (size_t r = 0; r < fM; ++r) {
    uint8_t* parity = out.data() + r * fWidth;
    const int fd = fOuts[r].File->Handle();
    // The parity of the chunks added before is added to this pass's.
    bool wasZero = true;
    if (fFirst > 0) {
      uint8_t* earlier = before.data() + r * fWidth;
      ReadWritten(fReadBack[r]->Handle(), earlier, len, HeaderSize + at, fOuts[r].Name);
      wasZero = AllZero(earlier, len);
      if (!wasZero)
        for (size_t b = 0; b < len; ++b) parity[b] ^= earlier[b];
    }
    if (fLast) fParityCrcs[s * fM + r] = Bare_assemb::My4Checksum(parity, static_cast<int64_t>(len));
    // The parity of sparse data is sparse: stripes of zeros stay holes.
    if (wasZero && AllZero(parity, len)) continue;
    WriteFully(fd, parity, len, HeaderSize + at, fOuts[r].Name);
    // Only the last pass's parity is final, and on its way to the disk.
    if (fLast) files::StartWriteBack(fd, HeaderSize + at, static_cast<int64_t>(len));
  }
}

// Every chunk file read back must be what was written.
void TChunkFileEncoder::fCheckChunks() const {
  for (size_t j = 0; j < fK; ++j) {
    uint32_t crc = 0;
    for (size_t s = 0; s < fStripes; ++s) {
      const int64_t checked =
          std::clamp<int64_t>(fAdded[j].Size - 4 - static_cast<int64_t>(s * fWidth), 0, fStripeLength(s));
      crc = Combine(crc, fChunkCrcs[s * fK + j], checked);
    }
    struct stat st {};
    if (crc != fAdded[j].Crc || ::fstat(fInputs[j]->Handle(), &st) != 0 || st.st_size != fAdded[j].Size)
      throw Rtl::EReadError(fAdded[j].Name + Rtl::LoadResString(MyFileStuffConst::_QXChangedWhileWriting));
  }
}

}  // namespace file_chunker::recovery
