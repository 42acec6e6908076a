/*
 * Hashes blocks in the order given, on one worker thread, while the caller goes on. Buffers
 * circulate: Take hands one out, Give queues it filled, and fRun hashes it and puts it back in
 * fFree.
 */
#include "file_chunker_digest.h"

#include <utility>

namespace file_chunker {

TBackgroundDigest::TBackgroundDigest(size_t blockSize, size_t buffers) : fBlockSize(blockSize) {
  for (size_t i = 0; i < buffers; ++i) fFree.emplace_back(blockSize);
  fThread = std::thread([this] { fRun(); });
}

// Blocks still queued are hashed before the join returns, since fRun quits only on an empty queue.
TBackgroundDigest::~TBackgroundDigest() {
  {
    std::lock_guard lock(fMutex);
    fQuit = true;
  }
  fChanged.notify_all();
  fThread.join();
}

std::vector<uint8_t> TBackgroundDigest::Take() {
  std::unique_lock lock(fMutex);
  // With nothing queued and no buffer free, one was dropped by a copy that
  // failed; a new one replaces it.
  fChanged.wait(lock, [&] { return !fFree.empty() || (fQueued.empty() && !fHashing); });
  if (fFree.empty()) return std::vector<uint8_t>(fBlockSize);
  std::vector<uint8_t> block = std::move(fFree.back());
  fFree.pop_back();
  block.resize(fBlockSize);
  return block;
}

void TBackgroundDigest::Give(std::vector<uint8_t> block, size_t size) {
  {
    std::lock_guard lock(fMutex);
    // Only the first size bytes get hashed, so a short last block can stay in a full buffer.
    fQueued.push_back({std::move(block), size});
  }
  fChanged.notify_all();
}

std::string TBackgroundDigest::HexDigest() {
  std::unique_lock lock(fMutex);
  fChanged.wait(lock, [&] { return fQueued.empty() && !fHashing; });
  return fSha.HexDigest();
}

void TBackgroundDigest::fRun() {
  std::unique_lock lock(fMutex);
  for (;;) {
    fChanged.wait(lock, [&] { return fQuit || !fQueued.empty(); });
    if (fQueued.empty()) return;  // quitting, nothing left
    TBlock block = std::move(fQueued.front());
    fQueued.pop_front();
    // Set before unlocking: fSha is updated without the lock, and HexDigest must not take the
    // empty queue for finished work.
    fHashing = true;
    lock.unlock();
    fSha.Update(block.bytes.data(), block.size);
    lock.lock();
    fHashing = false;
    fFree.push_back(std::move(block.bytes));
    fChanged.notify_all();
  }
}

}  // namespace file_chunker
