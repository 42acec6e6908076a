#pragma once
// The SHA-256 of a set's data, computed on a thread of its own while the
// copy goes on: the copy fills a block, checksums and writes it, and hands
// it over; the digest thread hashes blocks in the order given and returns
// each buffer for reuse. A few buffers bound both the memory and how far the
// hashing may fall behind.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "file_chunker_manifest.h"

namespace file_chunker {

class TBackgroundDigest {
public:
  explicit TBackgroundDigest(size_t blockSize, size_t buffers = 4);
  ~TBackgroundDigest();
  TBackgroundDigest(const TBackgroundDigest&) = delete;
  TBackgroundDigest& operator=(const TBackgroundDigest&) = delete;

  // A buffer of blockSize bytes to fill; waits while every buffer is queued.
  // A buffer taken and never given back (a copy that failed) is replaced.
  std::vector<uint8_t> Take();
  // Queues the first size bytes of block for hashing, after those given
  // before.
  void Give(std::vector<uint8_t> block, size_t size);
  // Waits until every block given is hashed; 64 lower-case hex digits.
  std::string HexDigest();

private:
  struct TBlock {
    std::vector<uint8_t> bytes;
    size_t size = 0;
  };
  void fRun();

  manifest::TSha256 fSha;
  const size_t fBlockSize;
  std::mutex fMutex;
  std::condition_variable fChanged;
  std::deque<TBlock> fQueued;
  std::vector<std::vector<uint8_t>> fFree;
  bool fHashing = false;
  bool fQuit = false;
  std::thread fThread;
};

}  // namespace file_chunker
