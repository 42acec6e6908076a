// The set's digest, hashed on a thread of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chunker_test_support.h"
#include "file_chunker_digest.h"
#include "file_chunker_manifest.h"

namespace {

using file_chunker::TBackgroundDigest;

std::string Sha256(const std::string& bytes) {
  file_chunker::manifest::TSha256 sha;
  sha.Update(bytes.data(), bytes.size());
  return sha.HexDigest();
}

// More blocks than buffers, blocks of every size up to the buffer's, and
// buffers taken by copies that failed and never given back: the digest is
// that of the blocks given, in order, and nothing waits forever.
TEST(ChunkerDigest, HashesTheBlocksGivenInOrder) {
  const std::string data = ChunkerTest::PatternBytes(100000);
  EXPECT_EQ(Sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  for (size_t block : {size_t{7}, size_t{4096}, size_t{65536}}) {
    SCOPED_TRACE(block);
    TBackgroundDigest digest(block, 2);
    for (int dropped = 0; dropped < 3; ++dropped) (void)digest.Take();
    for (size_t at = 0; at < data.size(); at += block) {
      std::vector<uint8_t> buffer = digest.Take();
      ASSERT_EQ(buffer.size(), block);
      const size_t size = std::min(block, data.size() - at);
      std::memcpy(buffer.data(), data.data() + at, size);
      digest.Give(std::move(buffer), size);
    }
    EXPECT_EQ(digest.HexDigest(), Sha256(data));
  }
}

}  // namespace
