#pragma once
// The index of the cache of extracted archives: what each archive folder
// costs, which process is writing into it, and when the cache was last
// pruned and last measured, so that a prune needs no walk of the whole
// cache. It is only a hint: the folders themselves are the truth, a missing
// or damaged index is rebuilt by measuring them, and nothing it names is
// ever opened or removed on its word alone.
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Perusedir.h"

namespace Perusedir {

struct TIndexedFolder {
  int64_t Bytes = -1;  // its cost on disk; -1 when not known
  pid_t Writer = 0;    // a process extracting into it, or 0
};

struct TZipCacheIndex {
  time_t Pruned = 0;                              // when the cache was last pruned
  time_t Measured = 0;                            // when every folder was last measured
  int64_t Total = 0;                              // the folders' cost, as far as known
  std::map<std::string, TIndexedFolder> Folders;  // by folder name

  // Reads the first lines only (when, and the total): enough to tell whether
  // a prune is due. False, leaving an empty index, when missing or damaged.
  bool ReadHeader(const std::string& cacheFolder);
  // Reads it whole; false, leaving an empty index, when missing or damaged.
  bool Read(const std::string& cacheFolder);
  // Writes it in place safely; false when it could not be written.
  bool Write(const std::string& cacheFolder);
  void SumTotal();
};

// The index's file name in the cache folder.
extern const char* const kZipCacheIndexName;

// Holds the cache folder locked against other walks while the index is read
// and rewritten; waits at most waitMs for a walk that holds it.
class TZipCacheLock {
public:
  TZipCacheLock(const std::string& cacheFolder, int waitMs);
  ~TZipCacheLock();
  TZipCacheLock(const TZipCacheLock&) = delete;
  TZipCacheLock& operator=(const TZipCacheLock&) = delete;
  bool Held() const { return fHeld; }

private:
  int fFd = -1;
  bool fHeld = false;
};

// Before this process extracts into the folder name, which the index may
// know: a prune measures it again once the process is gone (a killed walk
// leaves part files and copies the index does not count).
void MarkFolderWriting(const std::string& cacheFolder, const std::string& name);
// After: adds what the copies cost to what the index knows, clears the marks.
// A folder the index does not know is measured by the next prune.
void RecordFoldersWritten(const std::string& cacheFolder, const std::vector<TZipCacheWrite>& writes);

// True while process pid exists.
bool ProcessIsAlive(pid_t pid);

}  // namespace Perusedir
