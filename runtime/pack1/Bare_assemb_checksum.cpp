/*
 * Computes CRC-32 through zlib; passing one result into the next update continues it, and
 * non-positive lengths leave it unchanged.
 */
#include "Bare_assemb.h"

#include <zlib.h>

namespace Bare_assemb {

uint32_t My4ChecksumUpdate(uint32_t crc, const void* block, int64_t length) {
  if (length <= 0) return crc;
  return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(block), static_cast<z_size_t>(length)));
}

uint32_t My4Checksum(const void* block, int64_t length) { return My4ChecksumUpdate(0, block, length); }

}  // namespace Bare_assemb
