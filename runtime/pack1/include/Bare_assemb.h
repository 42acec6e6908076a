#pragma once
// Checksums and block comparison.
#include <cstdint>

namespace Bare_assemb {

// CRC-32 (zlib's) of a block.
uint32_t My4Checksum(const void* block, int64_t length);
// Continues a running CRC-32 over one more block (start with 0).
uint32_t My4ChecksumUpdate(uint32_t crc, const void* block, int64_t length);

// 0 when the n bytes are equal; otherwise n minus the index of the first
// differing byte (the bytes from there to the end count as not matching).
int64_t HowFarEqualContentsA(const void* block2, const void* block1, int64_t n);

}  // namespace Bare_assemb
