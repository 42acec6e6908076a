// The chunk checksum against zlib's crc32: whole blocks of every length
// class the fast paths split at, from every alignment, and continued over
// pieces; also past 4 GiB, where a 32-bit length would wrap.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "Bare_assemb.h"

namespace {

using Bare_assemb::My4Checksum;
using Bare_assemb::My4ChecksumUpdate;

std::vector<uint8_t> Bytes(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t x = 2463534242u;
  for (auto& b : v) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return v;
}

uint32_t ZlibCrc(const uint8_t* p, size_t n) { return static_cast<uint32_t>(crc32_z(0, p, n)); }

// zlib's crc32 of n zero bytes, built from its combine operation by doubling.
uint32_t ZlibCrcOfZeros(uint64_t n) {
  const uint8_t zero = 0;
  uLong result = 0, power = crc32(0, &zero, 1);
  for (uint64_t length = 1; n != 0; n >>= 1, length <<= 1) {
    if (n & 1) result = crc32_combine64(result, power, static_cast<z_off64_t>(length));
    power = crc32_combine64(power, power, static_cast<z_off64_t>(length));
  }
  return static_cast<uint32_t>(result);
}

TEST(Checksum, IsZlibsCrc32ForEveryLengthAndAlignment) {
  const std::vector<uint8_t> data = Bytes((1 << 20) + 64);
  // Around each power of two the fast paths split at, and a few odd sizes.
  const size_t lengths[] = {0,   1,   2,   3,   7,   8,    15,   16,   31,   32,   63,         64,     65,
                            127, 128, 255, 256, 257, 1023, 1024, 4095, 4096, 4099, 65536 + 17, 1 << 20};
  for (size_t offset : {0, 1, 3, 8, 13}) {
    for (size_t n : lengths) {
      const uint8_t* p = data.data() + offset;
      EXPECT_EQ(My4Checksum(p, static_cast<int64_t>(n)), ZlibCrc(p, n)) << "offset " << offset << " length " << n;
    }
  }
}

TEST(Checksum, ContinuedOverPiecesIsTheChecksumOfTheWhole) {
  const std::vector<uint8_t> data = Bytes(100000);
  const uint32_t whole = ZlibCrc(data.data(), data.size());
  for (size_t cut : {size_t{0}, size_t{1}, size_t{63}, size_t{4096}, size_t{99999}, data.size()}) {
    const uint32_t first = My4Checksum(data.data(), static_cast<int64_t>(cut));
    EXPECT_EQ(My4ChecksumUpdate(first, data.data() + cut, static_cast<int64_t>(data.size() - cut)), whole) << cut;
  }
  // Nothing, or a negative length, leaves the running value as it is.
  EXPECT_EQ(My4ChecksumUpdate(whole, data.data(), 0), whole);
  EXPECT_EQ(My4ChecksumUpdate(whole, data.data(), -1), whole);
}

// A block of 4 GiB + 4099 bytes: zeros (the shared zero page, so it costs no
// memory) and a few bytes at the end; zlib's value comes from its combine
// operation, without a second pass.
TEST(Checksum, CoversBlocksLongerThan4GiB) {
  const size_t n = (size_t{1} << 32) + 4099;
  void* map = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  auto* p = static_cast<uint8_t*>(map);
  const std::vector<uint8_t> tail = Bytes(7);
  std::copy(tail.begin(), tail.end(), p + n - tail.size());
  const uint32_t expected = static_cast<uint32_t>(crc32_combine64(
      ZlibCrcOfZeros(n - tail.size()), ZlibCrc(tail.data(), tail.size()), static_cast<z_off64_t>(tail.size())));
  EXPECT_EQ(My4Checksum(p, static_cast<int64_t>(n)), expected);
  ::munmap(map, n);
}

}  // namespace
