// Reading folders for the search, on the walker's thread and on helpers.
#include "Perusedir_search.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

namespace Perusedir {

namespace {

// Found folders waiting before helpers are worth starting.
constexpr size_t kStartHelpersAt = 8;

// Folders the search holds open at most, to open the folders below them by
// their own names; a small share of what a process may hold.
constexpr int kHeldFoldersAtMost = 64;

// Room for a folder's entries read at once.
constexpr size_t kEntriesBuffer = 32 * 1024;

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// On these file systems a folder's link count is 2 plus the number of
// folders in it, so a count of 2 means there is nothing below to search.
// Elsewhere (btrfs, network and FUSE file systems) the count says nothing.
bool CountsSubFolderLinks(long type) {
  constexpr long kExt = 0xEF53, kXfs = 0x58465342, kTmpfs = 0x01021994;
  return type == kExt || type == kXfs || type == kTmpfs;
}

}  // namespace

void TSearchReader::Learn(int folderFd, uint64_t dev) {
  if (FKnown && FDev == dev) return;
  FKnown = true;
  FDev = dev;
  struct statfs fs {};
  FCountsLinks = ::fstatfs(folderFd, &fs) == 0 && CountsSubFolderLinks(static_cast<long>(fs.f_type));
  FSettled = FSettledSeconds ? *FSettledSeconds : SettledSecondsOn(folderFd);
}

TOpenFolder::~TOpenFolder() {
  ::close(Fd);
  Held.fetch_sub(1, std::memory_order_relaxed);
}

void TSearchReader::Read(TSearchSlot& slot, int folderFd, const struct stat& before, const std::atomic<bool>* cancel) {
  slot.Found.clear();
  slot.Kept.reset();
  slot.Open.reset();
  try {
    ReadEntries(slot, folderFd, before, cancel);
  } catch (...) {
    ::close(folderFd);
    throw;
  }
  const bool below = std::any_of(slot.Found.begin(), slot.Found.end(), [](const auto& f) { return f.Problem == 0; });
  if (below && FHeld.fetch_add(1, std::memory_order_relaxed) < kHeldFoldersAtMost) {
    try {
      slot.Open = std::make_shared<TOpenFolder>(folderFd, FHeld);
      return;
    } catch (...) {
      FHeld.fetch_sub(1, std::memory_order_relaxed);  // out of memory: those below are opened by full name
    }
  } else if (below) {
    FHeld.fetch_sub(1, std::memory_order_relaxed);
  }
  ::close(folderFd);
}

void TSearchReader::ReadEntries(TSearchSlot& slot, int fd, const struct stat& before, const std::atomic<bool>* cancel) {
  std::unique_ptr<TFolderReading> kept;
  if (slot.Listed) {
    kept = std::make_unique<TFolderReading>();
    kept->Before = TFolderState::Of(before);
  }
  const uint64_t dev = static_cast<uint64_t>(before.st_dev);
  if (FBuffer.empty()) FBuffer.resize(kEntriesBuffer);
  bool whole = false;
  while (!Cancelled(cancel)) {
    const ssize_t got = ::getdents64(fd, FBuffer.data(), FBuffer.size());
    if (got <= 0) {
      if (got < 0) slot.Found.push_back({errno, {}, {}, 0, 0, false, nullptr});
      else whole = true;
      break;
    }
    for (ssize_t at = 0; at < got && !Cancelled(cancel);) {
      const auto* e = reinterpret_cast<const struct dirent64*>(FBuffer.data() + at);
      at += e->d_reclen;
      std::string_view raw = e->d_name;
      if (raw == "." || raw == "..") continue;
      // Links to folders are not followed.
      if (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN) {
        if (kept) kept->Consider(raw, FFilter);
        continue;
      }
      if (slot.Leaf && e->d_type == DT_DIR) continue;
      struct stat sub {};
      if (::fstatat(fd, e->d_name, &sub, AT_SYMLINK_NOFOLLOW) != 0) {
        // A folder that can be read but not searched shows here.
        if (errno != ENOENT) slot.Found.push_back({errno, {}, {}, 0, 0, false, nullptr});
        continue;
      }
      if (!S_ISDIR(sub.st_mode)) {
        if (kept) kept->Consider(raw, FFilter);
        continue;
      }
      if (slot.Leaf) continue;
      String name = Rtl::FromUtf8(raw);
      if (FFilter.IsExcludedFolder(name)) continue;
      Learn(fd, dev);
      // A folder mounted on another device than its parent's: the parent's
      // file system says nothing about it.
      const bool leaf = FCountsLinks && sub.st_nlink == 2 && static_cast<uint64_t>(sub.st_dev) == dev;
      slot.Found.push_back({0, std::move(name), std::string(raw), static_cast<uint64_t>(sub.st_dev),
                            static_cast<uint64_t>(sub.st_ino), leaf, nullptr});
    }
  }
  if (!kept || !whole || Cancelled(cancel)) return;
  // A folder changed just now may change again unseen: its listing reads it.
  Learn(fd, dev);
  if (kept->Before.ChangedWithin(FSettled)) return;
  // Listing needs both permissions: reading the entries and looking them up.
  if (::faccessat(fd, ".", R_OK | X_OK, AT_EACCESS) != 0) return;
  kept->LookUp(fd, cancel);
  if (Cancelled(cancel)) return;
  if (FKeptOrder != TMySearchRecSort::srUnsorted) SortAsListing(*kept, FKeptOrder);
  kept->Trim();
  slot.Kept = std::move(kept);
}

int TSearchReader::Open(const TSearchSlot& slot, struct stat& before, int& error) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = -1;
  if (slot.Parent) {
    fd = ::openat(slot.Parent->Fd, slot.RawName.c_str(), kFlags);
  } else {
    std::string path = Rtl::ToUtf8(slot.Folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Very long names are opened piece by piece: the walker's thread does that.
    if (path.size() >= PATH_MAX) {
      error = ENAMETOOLONG;
      return -1;
    }
    fd = ::open(path.c_str(), kFlags);
  }
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // Another folder moved into its place shows here.
  if (::fstat(fd, &before) != 0 || static_cast<uint64_t>(before.st_dev) != slot.Dev ||
      static_cast<uint64_t>(before.st_ino) != slot.Ino) {
    ::close(fd);
    error = ENOENT;
    return -1;
  }
  return fd;
}

TSearchAhead::TSearchAhead(const TNameFilter& filter, TMySearchRecSort keptOrder, unsigned helpers,
                           std::optional<double> settledSeconds, std::atomic<int>& held)
    : FFilter(filter), FKeptOrder(keptOrder), FHelpersWanted(helpers), FSettledSeconds(settledSeconds), FHeld(held) {}

TSearchAhead::~TSearchAhead() {
  FCancel.store(true, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> hold(FLock);
    FQuit = true;
  }
  FWork.notify_all();
  for (std::thread& t : FHelpers) t.join();
}

void TSearchAhead::Drop(TSearchSlot& slot) {
  std::lock_guard<std::mutex> hold(FLock);
  if (slot.State == TSearchSlot::TState::Waiting) slot.State = TSearchSlot::TState::Taken;
}

void TSearchAhead::Spawn(TSearchSlot& slot, std::unique_lock<std::mutex>& hold) {
  hold.unlock();
  std::vector<std::shared_ptr<TSearchSlot>> made;
  try {
    for (TSearchSlot::TFound& found : slot.Found) {
      if (found.Problem != 0) continue;
      const bool listed = FFilter.AcceptsFolderName(found.Name);
      if (found.Leaf && !listed) continue;
      auto sub = std::make_shared<TSearchSlot>();
      sub->Folder = slot.Folder + found.Name + u"/";
      sub->Path = slot.Path + found.RawName + '/';
      sub->Parent = slot.Open;
      sub->RawName = found.RawName;
      sub->Dev = found.Dev;
      sub->Ino = found.Ino;
      sub->Leaf = found.Leaf;
      sub->Listed = listed;
      found.Slot = sub;
      made.push_back(std::move(sub));
    }
  } catch (...) {
    made.clear();  // out of memory: the search makes them
    for (TSearchSlot::TFound& found : slot.Found) found.Slot.reset();
  }
  hold.lock();
  // A folder found twice (a bind mount, a loop) is read once at most.
  for (TSearchSlot::TFound& found : slot.Found)
    if (found.Slot && !FClaimed.insert({found.Dev, found.Ino}).second) found.Slot.reset();
  for (auto it = slot.Found.rbegin(); it != slot.Found.rend(); ++it)
    if (it->Slot) FToRead.push_back(it->Slot);
}

void TSearchAhead::Add(const std::vector<std::shared_ptr<TSearchSlot>>& slots) {
  {
    std::lock_guard<std::mutex> hold(FLock);
    // In the order the search takes them: the first found comes off first.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
      if ((*it)->State == TSearchSlot::TState::Waiting && FClaimed.insert({(*it)->Dev, (*it)->Ino}).second)
        FToRead.push_back(*it);
    WakeFor(FToRead.size());
    if (FHelpers.empty() && FToRead.size() >= kStartHelpersAt) {
      // Signals stay with the walker's thread (Ctrl-C of a tool, for one).
      sigset_t all, before;
      ::sigfillset(&all);
      ::pthread_sigmask(SIG_SETMASK, &all, &before);
      try {
        for (unsigned i = 0; i < FHelpersWanted; ++i) FHelpers.emplace_back([this] { HelperLoop(); });
      } catch (...) {
        // Fewer helpers, or none, only read less ahead.
      }
      ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
  }
}

void TSearchAhead::WakeFor(size_t waiting) {
  // One helper for each slot, not all for one: the others would only go back to sleep.
  for (size_t n = std::min<size_t>(FIdle, waiting); n > 0; --n) FWork.notify_one();
}

bool TSearchAhead::ReadNext(std::unique_lock<std::mutex>& hold, TSearchReader& reader) {
  std::shared_ptr<TSearchSlot> slot;
  while (!FToRead.empty() && !slot) {
    if (FToRead.back()->State == TSearchSlot::TState::Waiting) slot = FToRead.back();
    FToRead.pop_back();
  }
  if (!slot) return false;
  slot->State = TSearchSlot::TState::Reading;
  hold.unlock();
  bool whole = false;
  try {
    struct stat before {};
    int error = 0;
    const int fd = TSearchReader::Open(*slot, before, error);
    if (fd >= 0) {
      reader.Read(*slot, fd, before, &FCancel);
      whole = !FCancel.load(std::memory_order_relaxed);
    }
  } catch (...) {
    whole = false;  // out of memory: the walker's thread will try
  }
  hold.lock();
  if (whole) Spawn(*slot, hold);
  slot->State = TSearchSlot::TState::Done;
  slot->ReadAhead = whole;
  FReady.notify_all();
  WakeFor(FToRead.size());
  return true;
}

void TSearchAhead::HelperLoop() {
  TSearchReader reader(FFilter, FSettledSeconds, FHeld, FKeptOrder);
  std::unique_lock<std::mutex> hold(FLock);
  while (!FQuit) {
    if (ReadNext(hold, reader)) continue;
    ++FIdle;
    FWork.wait(hold);
    --FIdle;
  }
}

bool TSearchAhead::Take(TSearchSlot& slot, TSearchReader& reader) {
  std::unique_lock<std::mutex> hold(FLock);
  if (slot.State == TSearchSlot::TState::Waiting) {
    slot.State = TSearchSlot::TState::Taken;  // quicker read here than waited for
    return false;
  }
  // While a helper is at it, this thread reads one to come.
  while (slot.State == TSearchSlot::TState::Reading)
    if (!ReadNext(hold, reader)) FReady.wait(hold);
  slot.State = TSearchSlot::TState::Taken;
  return slot.ReadAhead;
}

}  // namespace Perusedir
