#include "Perusedir_zipindex.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>

#include "rtl/Exception.h"
#include "rtl/SafeFile.h"
#include "rtl/String.h"

namespace Perusedir {

const char* const kZipCacheIndexName = "index";

namespace {

constexpr std::string_view kSignature = "qx zip cache index 1";
// Far more than the index of any real cache: a bigger file is not ours.
constexpr size_t kMaxIndexBytes = size_t{16} << 20;
constexpr size_t kHeaderBytes = 256;
// Beyond any volume: keeps sums of forged figures from overflowing.
constexpr int64_t kMaxFolderBytes = int64_t{1} << 50;
// How long a walk waits for another one that holds the index.
constexpr int kIndexWaitMs = 2000;

std::string IndexPath(const std::string& cacheFolder) {
  std::string path = cacheFolder;
  if (path.empty() || path.back() != '/') path += '/';
  return path + kZipCacheIndexName;
}

// Up to limit bytes of the index, read without following a link or waiting
// on something that is not a regular file; false when there is no such file
// or it is longer than limit and whole was asked.
bool ReadIndexFile(const std::string& cacheFolder, size_t limit, bool whole, std::string& text) {
  text.clear();
  const int fd = ::open(IndexPath(cacheFolder).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!whole || static_cast<uint64_t>(st.st_size) <= limit);
  if (ok) {
    text.resize(limit);
    size_t got = 0;
    while (got < limit) {
      const ssize_t n = ::read(fd, text.data() + got, limit - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
  }
  ::close(fd);
  return ok;
}

// Takes the next line of text from pos, without its line break; false at the end.
bool NextLine(std::string_view text, size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  const size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) return false;  // a cut-short last line
  line = text.substr(pos, end - pos);
  pos = end + 1;
  return true;
}

// Splits off the next space-separated field of line.
std::string_view Field(std::string_view& line) {
  const size_t space = line.find(' ');
  std::string_view field = line.substr(0, space);
  line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  return field;
}

bool Number(std::string_view text, int64_t max, int64_t& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= 0 && value <= max;
}

// "pruned <t> measured <t> total <bytes>"
bool ParseHeader(std::string_view text, size_t& pos, TZipCacheIndex& index) {
  std::string_view line;
  if (!NextLine(text, pos, line) || line != kSignature || !NextLine(text, pos, line)) return false;
  int64_t pruned = 0, measured = 0, total = 0;
  if (Field(line) != "pruned" || !Number(Field(line), INT64_MAX, pruned)) return false;
  if (Field(line) != "measured" || !Number(Field(line), INT64_MAX, measured)) return false;
  if (Field(line) != "total" || !Number(Field(line), kMaxFolderBytes, total) || !line.empty()) return false;
  index.Pruned = static_cast<time_t>(pruned);
  index.Measured = static_cast<time_t>(measured);
  index.Total = total;
  return true;
}

// A plain name of one folder in the cache, nothing that leads elsewhere.
bool IsFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (const char c : name)
    if (c == '/' || static_cast<unsigned char>(c) <= ' ') return false;
  return true;
}

// "<name> <bytes or -> <writer pid>"
bool ParseFolder(std::string_view line, TZipCacheIndex& index) {
  const std::string_view name = Field(line);
  const std::string_view bytesField = Field(line);
  int64_t bytes = -1, writer = 0;
  if (!IsFolderName(name) || (bytesField != "-" && !Number(bytesField, kMaxFolderBytes, bytes))) return false;
  if (!Number(Field(line), INT32_MAX, writer) || !line.empty()) return false;
  index.Folders[std::string(name)] = {bytes, static_cast<pid_t>(writer)};
  return true;
}

}  // namespace

bool TZipCacheIndex::ReadHeader(const std::string& cacheFolder) {
  *this = TZipCacheIndex{};
  std::string text;
  size_t pos = 0;
  if (ReadIndexFile(cacheFolder, kHeaderBytes, false, text) && ParseHeader(text, pos, *this)) return true;
  *this = TZipCacheIndex{};
  return false;
}

bool TZipCacheIndex::Read(const std::string& cacheFolder) {
  *this = TZipCacheIndex{};
  std::string text;
  size_t pos = 0;
  bool ok = ReadIndexFile(cacheFolder, kMaxIndexBytes, true, text) && ParseHeader(text, pos, *this);
  std::string_view line;
  while (ok && NextLine(text, pos, line)) ok = ParseFolder(line, *this);
  // Every line ends with a line break: anything after the last one is damage.
  if (ok && pos == text.size()) return true;
  *this = TZipCacheIndex{};
  return false;
}

void TZipCacheIndex::SumTotal() {
  Total = 0;
  for (const auto& [name, folder] : Folders)
    if (folder.Bytes > 0) Total = std::min(kMaxFolderBytes, Total + folder.Bytes);
}

bool TZipCacheIndex::Write(const std::string& cacheFolder) {
  std::string text(kSignature);
  text += "\npruned " + std::to_string(Pruned) + " measured " + std::to_string(Measured) + " total " +
          std::to_string(Total) + "\n";
  for (const auto& [name, folder] : Folders) {
    if (!IsFolderName(name)) continue;
    text += name + ' ' + (folder.Bytes < 0 ? std::string("-") : std::to_string(folder.Bytes)) + ' ' +
            std::to_string(folder.Writer) + '\n';
  }
  try {
    Rtl::TSafeFile file(Rtl::FromUtf8(IndexPath(cacheFolder)));
    file.Write(text.data(), text.size());
    file.Commit();
    return true;
  } catch (const Rtl::Exception&) {
    return false;
  }
}

TZipCacheLock::TZipCacheLock(const std::string& cacheFolder, int waitMs) {
  fFd = ::open(cacheFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fFd < 0) return;
  constexpr int kStepMs = 5;
  for (int waited = 0;; waited += kStepMs) {
    if (::flock(fFd, LOCK_EX | LOCK_NB) == 0) {
      fHeld = true;
      return;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs) return;
    const struct timespec step { 0, kStepMs * 1000000L };
    ::nanosleep(&step, nullptr);
  }
}

TZipCacheLock::~TZipCacheLock() {
  if (fFd >= 0) ::close(fFd);  // closing releases the lock
}

void MarkFolderWriting(const std::string& cacheFolder, const std::string& name) {
  TZipCacheLock lock(cacheFolder, kIndexWaitMs);
  if (!lock.Held()) return;
  TZipCacheIndex index;
  index.Read(cacheFolder);
  index.Folders[name].Writer = ::getpid();
  index.SumTotal();
  index.Write(cacheFolder);
}

void RecordFoldersWritten(const std::string& cacheFolder, const std::vector<TZipCacheWrite>& writes) {
  TZipCacheLock lock(cacheFolder, kIndexWaitMs);
  if (!lock.Held()) return;
  TZipCacheIndex index;
  index.Read(cacheFolder);
  for (const TZipCacheWrite& w : writes) {
    auto [at, added] = index.Folders.try_emplace(w.Folder);
    TIndexedFolder& folder = at->second;
    if (added && w.WasNew) folder.Bytes = w.Cost;
    else if (w.WasNew) folder.Bytes = -1;  // a prune measured it while it was being written
    else if (folder.Bytes >= 0) folder.Bytes = std::min(kMaxFolderBytes, folder.Bytes + w.Cost);
    if (folder.Writer == ::getpid()) folder.Writer = 0;
  }
  index.SumTotal();
  index.Write(cacheFolder);
}

bool ProcessIsAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace Perusedir
