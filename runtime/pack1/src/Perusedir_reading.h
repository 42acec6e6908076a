#pragma once
// Reading one folder for its listing: the names that pass the walker's masks,
// in reading order, each looked up. The walker's own thread reads a folder
// this way when it lists it, and so do the read-ahead's helpers.
#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Perusedir.h"

namespace Perusedir {

// What a folder looked like, to tell whether its entries changed since.
struct TFolderState {
  uint64_t Dev = 0, Ino = 0;
  int64_t MSec = 0, MNsec = 0, CSec = 0, CNsec = 0;
  static TFolderState Of(const struct stat& st);
  bool operator==(const TFolderState&) const = default;
  // Whether the folder changed less than settledSeconds before now: a change
  // within the same tick of its file system's clock may leave its times as
  // they were, so what was read then may not be what it holds.
  bool ChangedWithin(double settledSeconds) const;
};

struct TFolderReading {
  // Small, as the search keeps one for every file of the folders to list.
  struct TCandidate {
    // Filled by the lookup.
    int64_t Size = 0;
    int64_t Seconds = 0;
    int32_t Nanoseconds = 0;
    uint32_t RawAt = 0;      // the name's bytes in Raw
    uint16_t RawLength = 0;  // a name is at most 255 bytes
    bool Zip = false;        // an archive to read, not a file of the listing
    bool Regular = false;
    bool Writable = false;
    std::string_view RawName(const std::string& raw) const { return {raw.data() + RawAt, RawLength}; }
  };

  std::vector<TCandidate> Candidates;
  std::string Raw;                     // the names' bytes as read, each ended by a NUL
  int ReadError = 0;                   // errno of a reading that gave up early, else 0
  TFolderState Before;                 // the folder before it was read, where a reader kept it
  std::string Path;                    // the folder's full name as bytes, where the search kept it
  // The order of Candidates when a reader sorted them as a listing sorts its
  // files (SortAsListing); else the reading order.
  TMySearchRecSort SortedAs = TMySearchRecSort::srUnsorted;

  void Clear();
  // Reads the open folder dir from where it stands: every entry that is no
  // folder and that filter accepts by its name, then looks each up. Gives up
  // early, as cut off, once cancel is set.
  void Read(DIR* dir, const TNameFilter& filter, const std::atomic<bool>* cancel = nullptr);
  // Read one entry at a time, for a reader of its own: takes the entry named
  // raw (no folder, nor "." or "..") when filter accepts its name.
  void Consider(std::string_view raw, const TNameFilter& filter);
  // Follows links: what is (or leads to) a regular file gets its size, time
  // and owner write permission; everything else, and what has gone, is not
  // Regular.
  void LookUp(int folderFd, const std::atomic<bool>* cancel = nullptr);

  // Gives back the room left over, for a reading that is kept.
  void Trim();

private:
  void Add(std::string_view raw, bool zip);
};

// Puts the candidates of a reading in the order that TFolderful::fSetSort(order)
// gives the files of its listing, and notes it in SortedAs; false (left as
// they are) for an order it does not give, or for a folder with archives to
// read, whose entries join the listing.
bool SortAsListing(TFolderReading& reading, TMySearchRecSort order);

// How long after a change the times of the open folder folderFd surely tell
// the next change, by its file system.
double SettledSecondsOn(int folderFd);

}  // namespace Perusedir
