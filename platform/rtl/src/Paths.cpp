/*
 * Takes paths apart and rebuilds them as text; only ExpandFileName goes through std::filesystem.
 * PathDelim alone separates folders, except in ExtractFileNameAnyDelimiter, which accepts both
 * slashes.
 */
#include "rtl/Paths.h"

#include <system_error>

namespace Rtl {

String IncludeTrailingPathDelimiter(StringView s) {
  String r(s);
  if (r.empty() || r.back() != PathDelim) r.push_back(PathDelim);
  return r;
}

// Strips repeated delimiters, but the last character stays, so the root "/" does not become empty.
String ExcludeTrailingPathDelimiter(StringView s) {
  String r(s);
  while (r.size() > 1 && r.back() == PathDelim) r.pop_back();
  return r;
}

String ExtractFilePath(StringView s) {
  size_t p = s.rfind(PathDelim);
  return p == StringView::npos ? String() : String(s.substr(0, p + 1));
}

String ExtractFileDir(StringView s) {
  size_t p = s.rfind(PathDelim);
  if (p == StringView::npos) return String();
  if (p == 0) return String(u"/");
  return String(s.substr(0, p));
}

String ExtractFileName(StringView s) {
  size_t p = s.rfind(PathDelim);
  return String(p == StringView::npos ? s : s.substr(p + 1));
}

String ExtractFileExt(StringView s) {
  size_t slash = s.rfind(PathDelim);
  size_t dot = s.rfind(u'.');
  // A dot before the last delimiter belongs to a folder: "a.b/c" has no extension.
  if (dot == StringView::npos || (slash != StringView::npos && dot < slash)) return String();
  return String(s.substr(dot));
}

String ChangeFileExt(StringView s, StringView ext) {
  String e = ExtractFileExt(s);
  // ext brings its own dot: "a.txt" with ".bak" gives "a.bak".
  return String(s.substr(0, s.size() - e.size())) + String(ext);
}

String ExtractFileNameAnyDelimiter(StringView s) {
  size_t p = s.find_last_of(u"/\\");
  return String(p == StringView::npos ? s : s.substr(p + 1));
}

String ExpandFileName(StringView s) {
  std::error_code ec;
  auto p = std::filesystem::absolute(ToPath(s), ec);
  if (ec) return String(s);
  // Works on the text alone, so ".." is folded without resolving symbolic links.
  return FromPath(p.lexically_normal());
}

}  // namespace Rtl
