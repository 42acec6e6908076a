// Helper threads that read the folders of a walk ahead of their listings.
#include "Perusedir_readahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace Perusedir {

namespace {

// Folders read ahead of the one listed last: enough to keep the helpers busy
// while the walker's thread is at a large folder, few enough to hold little.
constexpr size_t kWindow = 64;

struct TDirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

unsigned TReadAhead::HelpersForThisMachine(unsigned Limit) {
  cpu_set_t set;
  CPU_ZERO(&set);
  int cpus = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  if (cpus <= 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
  return std::min(Limit, static_cast<unsigned>(std::max(cpus, 1) - 1));
}

TReadAhead::TReadAhead(const TNameFilter& filter, std::vector<String> folders, unsigned helpers,
                       std::optional<double> settledSeconds)
    : FFilter(filter), FFolders(std::move(folders)), FSlots(FFolders.size()), FSettledSeconds(settledSeconds) {
  if (helpers == 0 || FFolders.size() < 2) return;
  // Signals stay with the walker's thread (Ctrl-C of a tool, for one).
  sigset_t all, before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    for (unsigned i = 0; i < helpers; ++i) FHelpers.emplace_back([this] { HelperLoop(); });
  } catch (...) {
    // Fewer helpers, or none, only read less ahead.
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

TReadAhead::~TReadAhead() {
  FCancel.store(true, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> hold(FLock);
    FQuit = true;
  }
  FWork.notify_all();
  for (std::thread& t : FHelpers) t.join();
}

std::unique_ptr<TFolderReading> TReadAhead::ReadFolder(size_t i, TFolderState& before) {
  std::string path = Rtl::ToUtf8(FFolders[i]);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Very long names are opened piece by piece: the walker's thread does that.
  if (path.size() >= PATH_MAX) return nullptr;
  // Never through a link; a head that is one is read by the walker's thread.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st{};
  std::unique_ptr<DIR, TDirCloser> dir(::fstat(fd, &st) == 0 ? ::fdopendir(fd) : nullptr);
  if (!dir) {
    ::close(fd);
    return nullptr;
  }
  before = TFolderState::Of(st);
  // A folder changed just now might change again unseen: the walker's thread reads it.
  if (before.ChangedWithin(FSettledSeconds ? *FSettledSeconds : SettledSecondsOn(fd))) return nullptr;
  auto reading = std::make_unique<TFolderReading>();
  reading->Read(dir.get(), FFilter, &FCancel);
  return reading;
}

void TReadAhead::DropSlot(TSlot& slot) {
  if (slot.State == TState::Waiting || slot.State == TState::Done) {
    slot.State = TState::Dropped;
    slot.Reading.reset();
  }
}

bool TReadAhead::HasSlotToRead() const { return FNextToRead < FSlots.size() && FNextToRead < FTakenUpTo + kWindow; }

void TReadAhead::ReadNextSlot(std::unique_lock<std::mutex>& hold) {
  TSlot& slot = FSlots[FNextToRead++];
  if (slot.State != TState::Waiting) return;
  slot.State = TState::Reading;
  const size_t i = static_cast<size_t>(&slot - FSlots.data());
  hold.unlock();
  std::unique_ptr<TFolderReading> reading;
  TFolderState before;
  try {
    reading = ReadFolder(i, before);
  } catch (...) {
    reading.reset();  // out of memory: the walker's thread will try
  }
  hold.lock();
  slot.State = TState::Done;
  if (reading) FFoldersRead.fetch_add(1, std::memory_order_relaxed);
  slot.Reading = std::move(reading);
  slot.Before = before;
  if (i < FTakenUpTo) DropSlot(slot);  // passed over while it was read
  FReady.notify_all();
}

void TReadAhead::HelperLoop() {
  std::unique_lock<std::mutex> hold(FLock);
  for (;;) {
    FWork.wait(hold, [this] { return FQuit || HasSlotToRead(); });
    if (FQuit) return;
    ReadNextSlot(hold);
  }
}

std::unique_ptr<TFolderReading> TReadAhead::Take(const String& folder, int folderFd) {
  std::unique_ptr<TFolderReading> reading;
  TFolderState before;
  {
    std::unique_lock<std::mutex> hold(FLock);
    size_t at = FTakenUpTo;
    while (at < FFolders.size() && FFolders[at] != folder) ++at;
    if (at == FFolders.size()) return nullptr;
    for (size_t i = FTakenUpTo; i < at; ++i) DropSlot(FSlots[i]);
    FTakenUpTo = at + 1;
    TSlot& slot = FSlots[at];
    if (slot.State == TState::Waiting) slot.State = TState::Dropped;  // quicker read here than waited for
    // While a helper is at it, the walker's thread reads one to come.
    while (slot.State == TState::Reading) {
      if (HasSlotToRead()) ReadNextSlot(hold);
      else FReady.wait(hold);
    }
    if (slot.State == TState::Done) {
      reading = std::move(slot.Reading);
      before = slot.Before;
    }
    slot.State = TState::Dropped;
  }
  FWork.notify_all();  // the window has moved on
  if (!reading) return nullptr;
  struct stat st{};
  if (::fstat(folderFd, &st) != 0 || !(TFolderState::Of(st) == before)) return nullptr;
  return reading;
}

}  // namespace Perusedir
