#include "file_chunker_mark.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "MyFileStuffConst.h"
#include "file_chunker.h"
#include "file_chunker_manifest.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"
#include "rtl/SafeFile.h"
#include "rtl/SiblingFile.h"

namespace file_chunker::manifest {

using namespace MyFileStuffConst;
using Rtl::LoadResString;

namespace {

constexpr const char* kMarkText = "qx chunk set being written\n";
// A manifest lists at most MaxChunkCount chunks in lines of about 40 bytes;
// the bound keeps a huge file at the name from being read whole.
constexpr off_t kLargestManifest = off_t{MaxChunkCount} * 64 + 4096;

class TFd {
public:
  explicit TFd(int fd) : fFd(fd) {}
  ~TFd() {
    if (fFd >= 0) ::close(fFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fFd; }
  int Release() { return std::exchange(fFd, -1); }

private:
  int fFd;
};

bool ReadAll(int fd, off_t size, std::string& text) {
  text.assign(static_cast<size_t>(size), '\0');
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

[[noreturn]] void Refuse(const String& name, const Rtl::TResourceString& why) {
  throw Rtl::EFCreateError(name + LoadResString(why));
}

// Held while a run looks at the slot and puts its mark there, so that two
// runs cannot both find it free. It is held for a rename only; a folder
// that cannot be locked (some network file systems) is used unlocked.
class TFolderLock {
public:
  explicit TFolderLock(const String& fileName) {
    std::string folder = Rtl::ToUtf8(Rtl::ExtractFilePath(fileName));
    if (folder.empty()) folder = ".";
    fFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fFd < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::flock(fFd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() > deadline) Refuse(fileName, _QXAnotherRunWrites);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~TFolderLock() {
    if (fFd >= 0) ::close(fFd);
  }
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

private:
  int fFd = -1;
};

}  // namespace

bool IsMark(const std::string& text) { return text == kMarkText; }

TManifestSlot InspectSlot(const String& manifestName) {
  const std::string path = Rtl::ToUtf8(manifestName);
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return TManifestSlot::Free;
  if (S_ISLNK(st.st_mode)) return TManifestSlot::Free;
  if (!S_ISREG(st.st_mode) || st.st_size > kLargestManifest) return TManifestSlot::Foreign;
  TFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  std::string text;
  if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || !ReadAll(fd.Get(), st.st_size, text))
    return TManifestSlot::Foreign;
  if (IsMark(text))
    return ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK ? TManifestSlot::HeldMark
                                                                             : TManifestSlot::StaleMark;
  return Parse(text) ? TManifestSlot::Manifest : TManifestSlot::Foreign;
}

void CheckReplaceable(const String& manifestName) {
  const TManifestSlot slot = InspectSlot(manifestName);
  if (slot == TManifestSlot::HeldMark) Refuse(manifestName, _QXAnotherRunWrites);
  if (slot == TManifestSlot::Foreign) Refuse(manifestName, _QXNotOfAnEarlierSet);
}

TWritingMark::TWritingMark(const String& manifestName) {
  // Written and flushed beside the name first; only the look at the slot
  // and the rename happen under the folder's lock.
  Rtl::String sibling;
  TFd fd(Rtl::CreateSiblingFile(manifestName, sibling));
  struct Remover {
    std::string name;
    ~Remover() {
      if (!name.empty()) ::unlink(name.c_str());
    }
  } remover{Rtl::ToUtf8(sibling)};
  // A fresh file: nobody else holds it. Where locks are not supported the
  // mark still marks the set.
  ::flock(fd.Get(), LOCK_EX | LOCK_NB);
  const std::string text = kMarkText;
  int error = 0;
  if (::write(fd.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    error = errno != 0 ? errno : EIO;
  if (error == 0) error = Rtl::SyncFile(fd.Get());
  if (error != 0) throw Rtl::EFCreateError(Rtl::FileErrorText(u"Cannot create file", manifestName, error));
  {
    TFolderLock lock(manifestName);
    CheckReplaceable(manifestName);
    if (::rename(remover.name.c_str(), Rtl::ToUtf8(manifestName).c_str()) != 0)
      throw Rtl::EFCreateError(Rtl::FileErrorText(u"Cannot create file", manifestName, errno));
    remover.name.clear();
  }
  if ((error = Rtl::SyncParentFolder(manifestName)) != 0)
    throw Rtl::EFCreateError(Rtl::FileErrorText(u"Cannot create file", manifestName, error));
  fFd = fd.Release();
}

TWritingMark::~TWritingMark() {
  if (fFd >= 0) ::close(fFd);
}

}  // namespace file_chunker::manifest
