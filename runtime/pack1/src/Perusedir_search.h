#pragma once
// The search for sub-folders, one folder at a time: what reading a folder
// finds, made on the walker's thread or ahead of it on helper threads. The
// walker's thread takes the readings in its own order (depth first) and does
// everything the host sees: the checks against folders already found, the
// events, the reports. A reading depends only on the walker's settings, so
// whichever thread made it, the search sees the same.
#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Perusedir.h"
#include "Perusedir_reading.h"

namespace Perusedir {

// A folder the search has read and holds open while folders below it are
// still to be read: they are opened from it by their own names, which is
// quicker than by full names and is no matter of PATH_MAX.
struct TOpenFolder {
  TOpenFolder(int fd, std::atomic<int>& held) : Fd(fd), Held(held) {}
  ~TOpenFolder();
  TOpenFolder(const TOpenFolder&) = delete;
  TOpenFolder& operator=(const TOpenFolder&) = delete;
  const int Fd;
  std::atomic<int>& Held;  // folders of the walk held open
};

// A folder the search is to read, and what its reading found.
struct TSearchSlot {
  String Folder;     // full name, ends with '/'
  std::string Path;  // the same as bytes
  uint64_t Dev = 0, Ino = 0;
  // The folder it lies in, when that is held open, and its name there.
  std::shared_ptr<TOpenFolder> Parent;
  std::string RawName;
  bool Leaf = false;    // known to hold no folders: only its files are read
  bool Listed = false;  // to be listed: its files are looked up too, for its listing
  // In reading order: a problem to report for Folder, or a folder below it
  // that the exclusions let through.
  struct TFound {
    int Problem = 0;  // an errno value; 0 for a folder found
    String Name;
    std::string RawName;
    uint64_t Dev = 0, Ino = 0;
    bool Leaf = false;
    // Made by the helper that read Folder, which went on to read it too.
    std::shared_ptr<TSearchSlot> Slot;
  };
  std::vector<TFound> Found;
  // When Listed and read to its end, settled and readable: its files.
  std::unique_ptr<TFolderReading> Kept;
  // The folder itself held open for the folders found in it, or nullptr.
  std::shared_ptr<TOpenFolder> Open;

  // The read-ahead's, under its lock.
  enum class TState : uint8_t { Waiting, Reading, Done, Taken };
  TState State = TState::Waiting;
  bool ReadAhead = false;  // Done, and what was read is whole
};

// Reads folders for the search; keeps what it learnt of each file system.
class TSearchReader {
public:
  // filter tells the files to keep of a folder to be listed, and the folders
  // left out; held counts the folders of the walk held open, across its
  // readers. What it keeps of a folder goes in keptOrder (helpers sort, off
  // the walker's thread), or stays in reading order with srUnsorted.
  TSearchReader(const TNameFilter& filter, std::optional<double> settledSeconds, std::atomic<int>& held,
                TMySearchRecSort keptOrder = TMySearchRecSort::srUnsorted)
      : FFilter(filter), FSettledSeconds(settledSeconds), FHeld(held), FKeptOrder(keptOrder) {}
  // Reads the open folder folderFd of slot, whose status before was before,
  // and closes it, or holds it open in slot.Open. Gives up early once cancel
  // is set (the reading is then cut off).
  void Read(TSearchSlot& slot, int folderFd, const struct stat& before, const std::atomic<bool>* cancel = nullptr);
  // Opens the folder of slot, never through a link, and only as the folder
  // the search found: -1 and error set when it cannot.
  static int Open(const TSearchSlot& slot, struct stat& before, int& error);

private:
  void Learn(int folderFd, uint64_t dev);
  void ReadEntries(TSearchSlot& slot, int fd, const struct stat& before, const std::atomic<bool>* cancel);
  const TNameFilter& FFilter;
  const std::optional<double> FSettledSeconds;
  std::atomic<int>& FHeld;
  const TMySearchRecSort FKeptOrder;
  std::vector<char> FBuffer;
  bool FKnown = false, FCountsLinks = false;
  uint64_t FDev = 0;
  double FSettled = 0;
};

// Helper threads that read the folders the search has found before its own
// thread gets to them. Started only once the search has found a few folders
// to read; no event runs on them and they take no signals.
class TSearchAhead {
public:
  // The helpers' readers keep what they read in keptOrder (see TSearchReader).
  TSearchAhead(const TNameFilter& filter, TMySearchRecSort keptOrder, unsigned helpers,
               std::optional<double> settledSeconds, std::atomic<int>& held);
  // Stops the helpers, cutting short what they are reading.
  ~TSearchAhead();
  TSearchAhead(const TSearchAhead&) = delete;
  TSearchAhead& operator=(const TSearchAhead&) = delete;

  // Folders found, to be read; each is taken later with Take.
  void Add(const std::vector<std::shared_ptr<TSearchSlot>>& slots);
  // A slot that the search will not take after all (a folder found twice).
  void Drop(TSearchSlot& slot);
  // True when a helper has read slot, waiting for one that is at it (and
  // reading others meanwhile); false: the caller reads it.
  bool Take(TSearchSlot& slot, TSearchReader& reader);

private:
  void HelperLoop();
  // Wakes idle helpers for waiting slots; under the lock.
  void WakeFor(size_t waiting);
  // Slots for the folders a helper found in slot, which it reads next
  // unless they are on their way already: the helpers go on below what they
  // read without waiting for the search to get there.
  void Spawn(TSearchSlot& slot, std::unique_lock<std::mutex>& hold);
  // Reads the next waiting slot, unlocked meanwhile; false when none waits.
  bool ReadNext(std::unique_lock<std::mutex>& hold, TSearchReader& reader);

  const TNameFilter FFilter;
  const TMySearchRecSort FKeptOrder;
  const unsigned FHelpersWanted;
  const std::optional<double> FSettledSeconds;
  std::atomic<int>& FHeld;
  std::mutex FLock;
  std::condition_variable FWork;                      // a slot to read, or the end
  std::condition_variable FReady;                     // a slot read
  std::vector<std::shared_ptr<TSearchSlot>> FToRead;  // the newest last
  std::set<std::pair<uint64_t, uint64_t>> FClaimed;   // folders with a slot, by device and inode
  unsigned FIdle = 0;
  bool FQuit = false;
  std::atomic<bool> FCancel{false};
  std::vector<std::thread> FHelpers;
};

}  // namespace Perusedir
