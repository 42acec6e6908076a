#include "Wingenok.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/MessageBox.h"
#include "rtl/Paths.h"
#include "rtl/ResourceStrings.h"
#include "rtl/SafeFile.h"
#include "rtl/SiblingFile.h"

namespace Wingenok {

namespace {

constexpr Rtl::TResourceString _QXOverwriteCaption{"_QXOverwriteCaption", u"Overwrite"};
constexpr Rtl::TResourceString _QXAlreadyExists{"_QXAlreadyExists", u" already exists."};
constexpr Rtl::TResourceString _QXPressOKToReplace{"_QXPressOKToReplace",
                                                   u"Press OK to replace it; a copy is kept as "};
constexpr Rtl::TResourceString _QXCannotBackUp{"_QXCannotBackUp", u"Cannot keep a backup copy of "};

}  // namespace

bool AskOKToOverwriteWithBackup(const Rtl::String& fileName) {
  const Rtl::String backup = Rtl::BackupNameOf(fileName);
  const Rtl::String text =
      fileName + Rtl::LoadResString(_QXAlreadyExists) + u"\r" + Rtl::LoadResString(_QXPressOKToReplace) + backup;
  return Rtl::MessageBox(text, Rtl::LoadResString(_QXOverwriteCaption), Rtl::TMsgButtons::mbOKCancel,
                         Rtl::TMsgIcon::Warning) == Rtl::TModalResult::mrOk;
}

bool OKToOverwriteWithBackup(const Rtl::String& fileName) {
  if (!AskOKToOverwriteWithBackup(fileName)) return false;
  KeepBackupCopy(fileName);
  return true;
}

namespace {

// The original's permission bits, less those that would reach others than
// it grants them: group bits when the group could not be kept, set-id bits
// when the owner or group could not.
mode_t BackupMode(const struct stat& original, const struct stat& backup) {
  mode_t mode = original.st_mode & 07777;
  if (backup.st_gid != original.st_gid) mode &= ~(S_IRWXG | S_ISGID);
  if (backup.st_uid != original.st_uid) mode &= ~(S_ISUID | S_ISGID);
  return mode;
}

}  // namespace

void KeepBackupCopy(const Rtl::String& fileName) {
  // A copy, not a rename: the file stays where it is until the caller
  // replaces it.
  try {
    const int in = ::open(Rtl::ToUtf8(fileName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) throw Rtl::EFOpenError(Rtl::FileErrorText(u"Cannot open file", fileName, errno));
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }
    } closer{in};
    struct stat original{};
    if (::fstat(in, &original) != 0 || !S_ISREG(original.st_mode))
      throw Rtl::EFOpenError(u"Cannot open file \"" + fileName + u"\": not a regular file");
    Rtl::TSafeFile backup(Rtl::BackupNameOf(fileName));
    // Owner and group first: changing them clears the set-id bits. The
    // permissions are those of the original before any byte is written.
    if (::fchown(backup.Handle(), original.st_uid, original.st_gid) != 0)
      (void)::fchown(backup.Handle(), static_cast<uid_t>(-1), original.st_gid);
    struct stat made{};
    if (::fstat(backup.Handle(), &made) != 0 || ::fchmod(backup.Handle(), BackupMode(original, made)) != 0)
      throw Rtl::EWriteError(Rtl::FileErrorText(u"Cannot write file", backup.Target(), errno));
    std::vector<char> buffer(1 << 20);
    for (;;) {
      const ssize_t n = ::read(in, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Rtl::EReadError(Rtl::FileErrorText(u"Cannot read file", fileName, errno));
      if (n == 0) break;
      backup.Write(buffer.data(), static_cast<size_t>(n));
    }
    backup.Commit();
  } catch (const Rtl::Exception& e) {
    throw Rtl::EFCreateError(Rtl::LoadResString(_QXCannotBackUp) + fileName + u": " + e.Message());
  }
}

}  // namespace Wingenok
