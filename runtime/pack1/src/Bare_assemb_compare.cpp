#include <cstring>

#include "Bare_assemb.h"

namespace Bare_assemb {

int64_t HowFarEqualContentsA(const void* block2, const void* block1, int64_t n) {
  if (n <= 0) return 0;
  const auto* a = static_cast<const unsigned char*>(block2);
  const auto* b = static_cast<const unsigned char*>(block1);
  const auto length = static_cast<size_t>(n);
  // Equal blocks are the common case: one memcmp over the whole block.
  if (std::memcmp(a, b, length) == 0) return 0;
  // Narrow down to the differing chunk with memcmp, then find the byte.
  constexpr size_t kChunk = 64;
  size_t at = 0;
  while (at + kChunk <= length && std::memcmp(a + at, b + at, kChunk) == 0) at += kChunk;
  while (a[at] == b[at]) ++at;
  return n - static_cast<int64_t>(at);
}

}  // namespace Bare_assemb
