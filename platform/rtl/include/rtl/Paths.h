#pragma once
// File name parts. '/' is the delimiter; names from Windows files are split
// with ExtractFileNameAnyDelimiter.
#include "rtl/String.h"

namespace Rtl {

constexpr char16_t PathDelim = u'/';

String IncludeTrailingPathDelimiter(StringView s);
String ExcludeTrailingPathDelimiter(StringView s);
// Everything up to and including the last '/'.
String ExtractFilePath(StringView s);
// The folder without its trailing '/' (the root stays "/").
String ExtractFileDir(StringView s);
String ExtractFileName(StringView s);
// From the last dot of the name part, dot included; "" when there is none.
String ExtractFileExt(StringView s);
String ChangeFileExt(StringView s, StringView ext);
// Name part after the last '/' or '\'.
String ExtractFileNameAnyDelimiter(StringView s);
String ExpandFileName(StringView s);

}  // namespace Rtl
