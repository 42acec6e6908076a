#include "Wingenok.h"

#include <fstream>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/MessageBox.h"
#include "rtl/ResourceStrings.h"
#include "rtl/SafeFile.h"

namespace Wingenok {

namespace {

constexpr Rtl::TResourceString _QXOverwriteCaption{"_QXOverwriteCaption", u"Overwrite"};
constexpr Rtl::TResourceString _QXAlreadyExists{"_QXAlreadyExists", u" already exists."};
constexpr Rtl::TResourceString _QXPressOKToReplace{"_QXPressOKToReplace", u"Press OK to replace it; a copy is kept as "};
constexpr Rtl::TResourceString _QXCannotBackUp{"_QXCannotBackUp", u"Cannot keep a backup copy of "};

}  // namespace

bool AskOKToOverwriteWithBackup(const Rtl::String& fileName) {
  const Rtl::String backup = fileName + u".bak";
  const Rtl::String text = fileName + Rtl::LoadResString(_QXAlreadyExists) + u"\r" + Rtl::LoadResString(_QXPressOKToReplace) + backup;
  return Rtl::MessageBox(text, Rtl::LoadResString(_QXOverwriteCaption), Rtl::TMsgButtons::mbOKCancel, Rtl::TMsgIcon::Warning) ==
         Rtl::TModalResult::mrOk;
}

bool OKToOverwriteWithBackup(const Rtl::String& fileName) {
  if (!AskOKToOverwriteWithBackup(fileName)) return false;
  // A copy, not a rename: the file stays where it is until the caller
  // replaces it. The copy never goes through a link planted at the backup's
  // name and replaces an earlier backup only once it is whole.
  try {
    std::ifstream in(Rtl::ToPath(fileName), std::ios::binary);
    if (!in) throw Rtl::EFOpenError(fileName);
    Rtl::TSafeFile backup(fileName + u".bak");
    std::vector<char> buffer(1 << 20);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      if (in.gcount() > 0) backup.Write(buffer.data(), static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) throw Rtl::EReadError(fileName);
    backup.Commit();
  } catch (const Rtl::Exception& e) {
    throw Rtl::EFCreateError(Rtl::LoadResString(_QXCannotBackUp) + fileName + u": " + e.Message());
  }
  return true;
}

}  // namespace Wingenok
