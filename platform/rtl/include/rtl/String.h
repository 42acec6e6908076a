#pragma once
// UTF-16 strings and the conversions and comparisons the components use.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Rtl {

using String = std::u16string;
using StringView = std::u16string_view;

// UTF-8 <-> UTF-16. Bytes that are not valid UTF-8 become the lone surrogates
// U+DC80..U+DCFF, and those surrogates turn back into the same bytes, so any
// file name read from disk survives the round trip.
String FromUtf8(std::string_view utf8);
std::string ToUtf8(StringView s);
// ToUtf8 onto the end of out.
void AppendUtf8(std::string& out, StringView s);
std::filesystem::path ToPath(StringView s);
String FromPath(const std::filesystem::path& p);
// A literal or ASCII text as a String.
String S(std::string_view ascii);

String IntToStr(int64_t v);
// Raises EConvertError on text that is not an integer.
int64_t StrToInt(StringView s);
int64_t StrToIntDef(StringView s, int64_t def);

// 1-based position of sub in s, 0 when absent.
int32_t Pos(StringView sub, StringView s);
String Copy(StringView s, int32_t index1, int32_t count);
String Trim(StringView s);

// ASCII-only case folding, as the class library's plain versions.
String UpperCase(StringView s);
String LowerCase(StringView s);
bool SameText(StringView a, StringView b);
int32_t CompareText(StringView a, StringView b);
int32_t CompareStr(StringView a, StringView b);

// Locale-aware, case-insensitive (ICU collator at secondary strength).
int32_t AnsiCompareText(StringView a, StringView b);
bool AnsiSameText(StringView a, StringView b);
// Locale-aware, case-sensitive.
int32_t AnsiCompareStr(StringView a, StringView b);
// Full Unicode upper and lower casing.
String AnsiUpperCase(StringView s);
String AnsiLowerCase(StringView s);

}  // namespace Rtl
