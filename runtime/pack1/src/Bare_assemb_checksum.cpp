#include "Bare_assemb.h"

#include <isa-l/crc.h>

namespace Bare_assemb {

// ISA-L's reflected CRC-32 gives zlib's crc32 values, also when continued.
uint32_t My4ChecksumUpdate(uint32_t crc, const void* block, int64_t length) {
  if (length <= 0) return crc;
  return crc32_gzip_refl(crc, static_cast<const unsigned char*>(block), static_cast<uint64_t>(length));
}

uint32_t My4Checksum(const void* block, int64_t length) { return My4ChecksumUpdate(0, block, length); }

}  // namespace Bare_assemb
