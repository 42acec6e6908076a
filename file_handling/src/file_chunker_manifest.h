#pragma once
// The manifest a chunk set carries beside its chunk 1: which chunks make up
// the set and what the data they join into must be. The chunk files keep
// their layout; a set without a manifest still restores, unchecked.
//
// A text file of one record per line:
//   qx chunk set manifest 1
//   set <32 hex digits>           identifier of this writing of the set
//   chunks <n>
//   chunk-size <bytes>
//   header-crc32 <8 hex digits>   of chunk 1's header (name length to count)
//   data-size <bytes>
//   data-sha256 <64 hex digits>   of the data the chunks join into
//   chunk <k> <file size> <8 hex digits: CRC-32 of the chunk file but its
//                                      last four bytes>
//   ...
//   recovery <r> of <m> <file size> <8 hex digits: CRC-32 of the recovery
//                                   chunk file but its last four bytes>
//   ...                           (only for a set written with recovery chunks)
//   end <8 hex digits: CRC-32 of every byte before this line>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rtl/String.h"

namespace file_chunker::manifest {

using Rtl::String;

struct TChunkRecord {
  int64_t Size = 0;
  uint32_t Crc = 0;
  bool operator==(const TChunkRecord&) const = default;
};

struct TManifest {
  std::string SetId;  // 32 hex digits
  int32_t Chunks = 0;
  int32_t ChunkSize = 0;
  uint32_t HeaderCrc = 0;
  int64_t DataSize = 0;
  std::string DataSha256;  // 64 hex digits
  std::vector<TChunkRecord> ChunkFiles;
  // The recovery chunks 1, 2, ... written of RecoveryChunks.
  int32_t RecoveryChunks = 0;
  std::vector<TChunkRecord> RecoveryFiles;
};

// "<folder>/manifest of <n> chunks.qxset": a name no chunk mask matches.
String ManifestName(const String& folder, int32_t chunks);

// A fresh random set identifier.
std::string NewSetId();

std::string Format(const TManifest& m);
// Nothing when the text is not a whole manifest of a version this reads.
std::optional<TManifest> Parse(const std::string& text);

// SHA-256 of the data, fed in blocks.
class TSha256 {
public:
  TSha256();
  ~TSha256();
  TSha256(const TSha256&) = delete;
  TSha256& operator=(const TSha256&) = delete;
  void Update(const void* data, size_t size);
  // 64 lower-case hex digits.
  std::string HexDigest();

private:
  struct Impl;
  std::unique_ptr<Impl> fImpl;
};

// The CRC-32 of a chunk file up to its own checksum, from its parts: the
// CRC-32 of chunk 1's header (0 for the other chunks, which have none), the
// chunk number, and the CRC-32 and size of its data. The checksum itself is
// left out: a CRC-32 over data followed by the data's CRC-32 no longer
// depends on the data.
uint32_t ChunkFileCrc(uint32_t headerCrc, int32_t number, uint32_t dataCrc, int64_t dataSize);

}  // namespace file_chunker::manifest
