/*
 * Wraps POSIX file calls in functions that take String names, which are converted to UTF-8 for
 * each call. Failures come back as false, -1, an errno value or a fallback rather than as
 * exceptions raised here. Searches go through FindFirst, FindNext and FindClose: FindFirst stores
 * path, mask and attribute filter in the TSearchRec and opens the directory, and FindMatching then
 * advances that shared handle to the next acceptable entry.
 */
#include "rtl/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "rtl/Masks.h"
#include "rtl/Paths.h"

namespace Rtl {

namespace {

bool StatOf(const String& name, struct stat& st) { return ::stat(ToUtf8(name).c_str(), &st) == 0; }

double MTimeOf(const struct stat& st) {
  return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

// Derives the attribute bits from the mode and the name. Only the owner's write bit decides
// faReadOnly, and a leading dot means hidden. The trailing delimiter is cut first, so a folder
// given as "/home/.config/" is judged by ".config".
int32_t AttrOf(const String& name, const struct stat& st) {
  int32_t a = 0;
  if (S_ISDIR(st.st_mode)) a |= faDirectory;
  else if (S_ISREG(st.st_mode)) a |= faArchive;
  if ((st.st_mode & S_IWUSR) == 0) a |= faReadOnly;
  String n = ExtractFileName(ExcludeTrailingPathDelimiter(name));
  if (!n.empty() && n[0] == u'.' && n != u"." && n != u"..") a |= faHidden;
  return a;
}

}  // namespace

bool FileExists(const String& fileName) {
  struct stat st{};
  return StatOf(fileName, st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const String& dirName) {
  struct stat st{};
  return StatOf(dirName, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const String& dirName) {
  if (dirName.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(ToPath(ExcludeTrailingPathDelimiter(dirName)), ec);
  // The outcome is judged by whether the folder is there now, so one that already existed counts
  // as success.
  return DirectoryExists(dirName);
}

bool CreateDir(const String& dirName) { return ::mkdir(ToUtf8(dirName).c_str(), 0777) == 0; }
bool RemoveDir(const String& dirName) { return ::rmdir(ToUtf8(dirName).c_str()) == 0; }

bool DeleteFile(const String& fileName) {
  struct stat st{};
  // lstat looks at a link itself, so a link to a folder passes this test and the link is removed,
  // not its target.
  if (::lstat(ToUtf8(fileName).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(ToUtf8(fileName).c_str()) == 0;
}

bool RenameFile(const String& oldName, const String& newName) {
  return ::rename(ToUtf8(oldName).c_str(), ToUtf8(newName).c_str()) == 0;
}

int64_t FileSize(const String& fileName) {
  struct stat st{};
  if (!StatOf(fileName, st)) return -1;
  return static_cast<int64_t>(st.st_size);
}

int32_t FileGetAttr(const String& fileName) {
  struct stat st{};
  if (!StatOf(fileName, st)) return -1;
  return AttrOf(fileName, st);
}

// Returns 0 or an errno value. Setting faReadOnly clears the write bit of all three classes, while
// clearing it gives write access back to the owner alone: 0664 becomes 0444 and then 0644.
int32_t FileSetAttr(const String& fileName, int32_t attr) {
  struct stat st{};
  if (!StatOf(fileName, st)) return errno;
  mode_t mode = st.st_mode & 07777;
  if (attr & faReadOnly) mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else mode |= S_IWUSR;
  if (::chmod(ToUtf8(fileName).c_str(), mode) != 0) return errno;
  return 0;
}

TDateTime FileGetDateTime(const String& fileName) {
  struct stat st{};
  if (!StatOf(fileName, st)) return -1;
  return UnixToDateTime(MTimeOf(st));
}

bool FileSetDateTime(const String& fileName, TDateTime dt) {
  double unixTime = DateTimeToUnix(dt);
  struct timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time as it is; only the modification time in times[1] is set.
  times[0].tv_nsec = UTIME_OMIT;
  // An OLE date resolves about a microsecond today: round to the nearest
  // one, so 19:55:07.000 does not come back a hair earlier as 19:55:06.999.
  const double micros = std::round(unixTime * 1e6);
  // Rounding down keeps the nanoseconds from going negative before 1970: -0.25 s is -250000
  // microseconds, which splits into -1 s and 750000000 ns.
  const double whole = std::floor(micros / 1e6);
  times[1].tv_sec = static_cast<time_t>(whole);
  times[1].tv_nsec = static_cast<long>(micros - whole * 1e6) * 1000L;
  if (times[1].tv_nsec >= 1000000000L) { times[1].tv_sec += 1; times[1].tv_nsec -= 1000000000L; }
  if (times[1].tv_nsec < 0) times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, ToUtf8(fileName).c_str(), times, 0) == 0;
}

String GetCurrentDir() {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  return ec ? String() : FromPath(p);
}

bool SetCurrentDir(const String& dir) { return ::chdir(ToUtf8(dir).c_str()) == 0; }

String GetTempDir() {
  std::error_code ec;
  auto p = std::filesystem::temp_directory_path(ec);
  if (ec) return u"/tmp/";
  return IncludeTrailingPathDelimiter(FromPath(p));
}

int64_t DiskFree(const String& path) {
  struct statvfs vfs{};
  String p = path.empty() ? String(u".") : path;
  // Walk up to an existing folder: the path itself may not exist yet.
  while (::statvfs(ToUtf8(p).c_str(), &vfs) != 0) {
    String parent = ExtractFileDir(ExcludeTrailingPathDelimiter(p));
    // An empty or unchanged parent means there is nothing further up, which also keeps the loop
    // from running forever.
    if (parent.empty() || parent == p) return -1;
    p = parent;
  }
  // f_bavail counts the blocks open to unprivileged users, so space reserved for root is left out.
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

// ---- FindFirst / FindNext ----

namespace {

// Shared by every copy of a TSearchRec: the copies advance one directory position, and the
// directory closes when the last copy lets go.
struct DirHandle {
  DIR* dir = nullptr;
  TMaskList mask;
  ~DirHandle() {
    if (dir) ::closedir(dir);
  }
};

int32_t FindMatching(TSearchRec& F) {
  auto* h = static_cast<DirHandle*>(F.FindHandle.get());
  if (!h || !h->dir) return ENOENT;
  for (;;) {
    // readdir returns null both at the end and on error; only errno, cleared beforehand, tells
    // them apart. The plain end is reported as ENOENT.
    errno = 0;
    struct dirent* e = ::readdir(h->dir);
    if (!e) return errno ? errno : ENOENT;
    std::string raw = e->d_name;
    if (raw == "." || raw == "..") continue;
    String name = FromUtf8(raw);
    if (!h->mask.Matches(name)) continue;
    // The name is appended directly, so FindPath must be empty or end in a delimiter.
    String full = F.FindPath + name;
    struct stat st{};
    // stat follows links, so size, time and type are the target's. A dangling link falls back to
    // its own status and is then dropped by the file type test below.
    if (::stat(ToUtf8(full).c_str(), &st) != 0) {
      if (::lstat(ToUtf8(full).c_str(), &st) != 0) continue;  // vanished
    }
    int32_t attr = AttrOf(full, st);
    struct stat lst{};
    if (::lstat(ToUtf8(full).c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) attr |= faSymLink;
    // FindAttr only lets folders and hidden entries in; ordinary files are returned whatever it
    // holds.
    if ((attr & faDirectory) && !(F.FindAttr & faDirectory)) continue;
    if ((attr & faHidden) && !(F.FindAttr & faHidden)) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;  // sockets, fifos, devices
    F.Name = name;
    F.Size = static_cast<int64_t>(st.st_size);
    F.Attr = attr;
    F.TimeStamp = UnixToDateTime(MTimeOf(st));
    F.Device = static_cast<uint64_t>(st.st_dev);
    F.Inode = static_cast<uint64_t>(st.st_ino);
    return 0;
  }
}

}  // namespace

int32_t FindFirst(const String& pathAndMask, int32_t attr, TSearchRec& F) {
  F.FindPath = ExtractFilePath(pathAndMask);
  F.FindMask = ExtractFileName(pathAndMask);
  F.FindAttr = attr;
  auto h = std::make_shared<DirHandle>();
  h->mask = TMaskList(F.FindMask);
  h->dir = ::opendir(F.FindPath.empty() ? "." : ToUtf8(F.FindPath).c_str());
  if (!h->dir) {
    F.FindHandle.reset();
    return errno ? errno : ENOENT;
  }
  F.FindHandle = h;
  return FindMatching(F);
}

int32_t FindNext(TSearchRec& F) { return FindMatching(F); }

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }

}  // namespace Rtl
