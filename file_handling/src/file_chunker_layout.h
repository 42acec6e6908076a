#pragma once
// Byte-level pieces of the chunk file layout (little-endian integers).
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "rtl/Streams.h"

namespace file_chunker::layout {

// Header bytes after the name, then number and checksum: zipped 1, pack
// level 2, chunk size 4, attributes 4, modified 8, count 4, number 4, checksum 4.
inline constexpr int32_t FirstChunkFixedOverhead = 32;
inline constexpr int32_t ChunkOverhead = 8;
// The copy block of TMyFileStream. It is not part of the layout: the
// checksum covers a chunk's data whatever the block.
inline constexpr int32_t CopyBlockSize = 1 << 20;

template <class T>
void WriteLE(Rtl::TStream& stream, T value) {
  using U = std::make_unsigned_t<T>;
  U bits = static_cast<U>(value);
  uint8_t bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  stream.WriteBuffer(bytes, sizeof(T));
}

template <class T>
T ReadLE(Rtl::TStream& stream) {
  using U = std::make_unsigned_t<T>;
  uint8_t bytes[sizeof(T)];
  stream.ReadBuffer(bytes, sizeof(T));
  U bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits = static_cast<U>(bits | (static_cast<U>(bytes[i]) << (8 * i)));
  return static_cast<T>(bits);
}

inline void WriteDouble(Rtl::TStream& stream, double value) { WriteLE(stream, std::bit_cast<uint64_t>(value)); }
inline double ReadDouble(Rtl::TStream& stream) { return std::bit_cast<double>(ReadLE<uint64_t>(stream)); }

// Chunks needed for dataSize bytes: the smallest n >= 1 whose rooms add up to
// at least dataSize. The rooms must be positive.
inline int64_t ChunksNeeded(int64_t dataSize, int64_t firstRoom, int64_t otherRoom) {
  if (dataSize <= firstRoom) return 1;
  return 1 + (dataSize - firstRoom + otherRoom - 1) / otherRoom;
}

}  // namespace file_chunker::layout
