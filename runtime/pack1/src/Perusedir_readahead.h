#pragma once
// Reading folders ahead of their listings. A walk spends most of its time in
// the kernel, looking up each file; lookups in different folders run side by
// side well. So while the walker's thread lists one folder and the host
// handles its events, a few helper threads read the folders to come, a
// bounded number ahead. A folder read ahead is used only when it is still the
// same folder with its entries unchanged (device, inode, modification and
// change times as the helper saw them before reading); otherwise, or when no
// helper has begun it yet, the walker's thread reads it itself. A folder
// whose times lie within settledSeconds of the moment it would be read
// ahead is never read ahead: a change made within one tick of the file
// system's clock may leave them as they were. What the
// helpers saw of a file is what its record holds, as if its folder had been
// listed at that moment. Nothing of the host runs on a helper, and helpers
// take no signals.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Perusedir.h"
#include "Perusedir_reading.h"

namespace Perusedir {

class TReadAhead {
public:
  // Helpers worth starting here: one fewer than the processors this process
  // may use, at most Limit.
  static unsigned HelpersForThisMachine(unsigned Limit);

  // Reads folders in their order on helpers threads (none: nothing is read
  // ahead), taking the files that filter takes.
  TReadAhead(const TNameFilter& filter, std::vector<String> folders, unsigned helpers,
             std::optional<double> settledSeconds);
  // Stops the helpers, cutting short what they are reading.
  ~TReadAhead();
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

  // The reading of folder, now open for its listing as folderFd, when a
  // helper has read it (waiting for one that is at it) and it has not changed
  // since; otherwise nullptr, and folder is no helper's any more. The folders
  // of the list before folder are passed over for good.
  std::unique_ptr<TFolderReading> Take(const String& folder, int folderFd);
  // Folders read ahead so far, taken or not.
  int32_t FoldersRead() const { return FFoldersRead.load(std::memory_order_relaxed); }

private:
  enum class TState : uint8_t { Waiting, Reading, Done, Dropped };
  struct TSlot {
    TState State = TState::Waiting;
    std::unique_ptr<TFolderReading> Reading;  // when Done and readable
    TFolderState Before;
  };

  void HelperLoop();
  bool HasSlotToRead() const;
  // Reads the next slot of the window, unlocked meanwhile.
  void ReadNextSlot(std::unique_lock<std::mutex>& hold);
  // Opens and reads folder i; nullptr when it cannot be read here.
  std::unique_ptr<TFolderReading> ReadFolder(size_t i, TFolderState& before);
  void DropSlot(TSlot& slot);

  const TNameFilter FFilter;
  const std::vector<String> FFolders;
  std::vector<TSlot> FSlots;
  const std::optional<double> FSettledSeconds;  // unset: by the file system
  std::mutex FLock;
  std::condition_variable FWork;   // a slot to read, or the end
  std::condition_variable FReady;  // a slot read
  size_t FNextToRead = 0;          // the first slot no helper has looked at
  size_t FTakenUpTo = 0;           // the slots before it are taken or passed over
  bool FQuit = false;
  std::atomic<bool> FCancel{false};
  std::atomic<int32_t> FFoldersRead{0};
  std::vector<std::thread> FHelpers;
};

}  // namespace Perusedir
