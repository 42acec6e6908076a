/*
 * Asks the user whether a file may be replaced and, on OK, copies it to a ".bak" sibling before
 * returning true, so the call must come before the new contents are written.
 */
#include "Wingenok.h"

#include <filesystem>
#include <system_error>

#include "rtl/Exception.h"
#include "rtl/MessageBox.h"
#include "rtl/ResourceStrings.h"

namespace Wingenok {

namespace {

constexpr Rtl::TResourceString _QXOverwriteCaption{"_QXOverwriteCaption", u"Overwrite"};
// The leading space matters: the pieces are joined to the file name without separators.
constexpr Rtl::TResourceString _QXAlreadyExists{"_QXAlreadyExists", u" already exists."};
constexpr Rtl::TResourceString _QXPressOKToReplace{"_QXPressOKToReplace", u"Press OK to replace it; a copy is kept as "};
constexpr Rtl::TResourceString _QXCannotBackUp{"_QXCannotBackUp", u"Cannot keep a backup copy of "};

}  // namespace

bool OKToOverwriteWithBackup(const Rtl::String& fileName) {
  const Rtl::String backup = fileName + u".bak";
  // For "a.txt" the second line ends in "a copy is kept as a.txt.bak".
  const Rtl::String text = fileName + Rtl::LoadResString(_QXAlreadyExists) + u"\r" + Rtl::LoadResString(_QXPressOKToReplace) + backup;
  // Any answer but OK returns before the disk is touched.
  if (Rtl::MessageBox(text, Rtl::LoadResString(_QXOverwriteCaption), Rtl::TMsgButtons::mbOKCancel, Rtl::TMsgIcon::Warning) !=
      Rtl::TModalResult::mrOk)
    return false;
  // A copy, not a rename: the file stays where it is until the caller replaces it.
  std::error_code ec;
  std::filesystem::copy_file(Rtl::ToPath(fileName), Rtl::ToPath(backup), std::filesystem::copy_options::overwrite_existing, ec);
  // A failed copy raises instead of returning false, which callers can thus read as the user's
  // refusal.
  if (ec) throw Rtl::EFCreateError(Rtl::LoadResString(_QXCannotBackUp) + fileName + u": " + Rtl::FromUtf8(ec.message()));
  return true;
}

}  // namespace Wingenok
