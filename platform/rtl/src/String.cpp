/*
 * Converts between UTF-8 and UTF-16 strings, parses and formats integers, and offers string
 * searching, case mapping and comparison. Bytes that are not valid UTF-8 become lone low
 * surrogates on the way in and the same bytes again on the way out, so file names survive a round
 * trip. CompareText and CompareStr work on code units, while the Ansi functions use ICU collators
 * created once and shared. AnsiCompareTextFast answers common ASCII cases from a weight table
 * derived from such a collator and hands the rest to AnsiCompareText.
 */
#include "rtl/String.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "rtl/AsciiOrder.h"
#include "rtl/Exception.h"

namespace Rtl {

namespace {

// Length of a valid UTF-8 sequence starting at p, or 0.
size_t ValidUtf8Length(const unsigned char* p, size_t left, char32_t& cp) {
  unsigned char c = p[0];
  if (c < 0x80) { cp = c; return 1; }
  size_t n;
  char32_t min;
  if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; min = 0x10000; }
  else return 0;
  if (left < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // The minimum rejects overlong forms: 0xC0 0x80 decodes to 0, below the 0x80 that a two-byte
  // sequence must reach. Encoded surrogates are refused too, so they cannot be confused with the
  // escapes FromUtf8 makes for invalid bytes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

String FromUtf8(std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t left = utf8.size();
  // Most names and lines begin with (or are all) ASCII: widened in one go.
  size_t ascii = 0;
  while (ascii < left && p[ascii] < 0x80) ++ascii;
  String out(p, p + ascii);
  if (ascii == left) return out;
  // UTF-16 never needs more units than UTF-8 has bytes, so the whole input length is enough for
  // the remainder and the prefix together.
  out.reserve(left);
  p += ascii;
  left -= ascii;
  while (left > 0) {
    if (p[0] < 0x80) {
      out.push_back(static_cast<char16_t>(p[0]));
      ++p; --left;
      continue;
    }
    char32_t cp;
    size_t n = ValidUtf8Length(p, left, cp);
    if (n == 0) {
      // A stray byte 0xE9 becomes U+DCE9, which AppendUtf8 turns back into 0xE9. Just one byte is
      // consumed, so decoding picks up again at the very next one.
      out.push_back(static_cast<char16_t>(0xDC00 + p[0]));  // p[0] >= 0x80
      ++p; --left;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which gives the pair 0xD83D 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    p += n; left -= n;
  }
  return out;
}

namespace {

// The bytes ToUtf8 makes of s.
size_t Utf8Length(StringView s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c < 0x80 || (c >= 0xDC80 && c <= 0xDCFF)) {
      n += 1;
    } else if (c < 0x800) {
      n += 2;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      n += 4;
      ++i;
    } else {
      n += 3;
    }
  }
  return n;
}

}  // namespace

void AppendUtf8(std::string& out, StringView s) {
  // Measured first, then written through a pointer: no room left over.
  const size_t start = out.size();
  out.resize(start + Utf8Length(s));
  char* const begin = out.data() + start;
  char* p = begin;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      *p++ = static_cast<char>(c - 0xDC00);  // an undecodable byte
      continue;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Other unpaired surrogates have no byte to go back to, so they are replaced, and this
      // direction loses information for them.
      c = 0xFFFD;
    }
    if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (c >> 12));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | (c >> 18));
      *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

std::string ToUtf8(StringView s) {
  std::string out;
  AppendUtf8(out, s);
  return out;
}

std::filesystem::path ToPath(StringView s) { return std::filesystem::path(ToUtf8(s)); }
String FromPath(const std::filesystem::path& p) { return FromUtf8(p.native()); }

// Widens each char without decoding, so the input must be plain ASCII; FromUtf8 handles other
// text.
String S(std::string_view ascii) { return String(ascii.begin(), ascii.end()); }

String IntToStr(int64_t v) {
  // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminator,
  // so r.ptr marks the end.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return String(buf, r.ptr);
}

int64_t StrToInt(StringView s) {
  String t = Trim(s);
  std::string a;
  for (char16_t c : t) {
    if (c > 0x7F) throw EConvertError(u"'" + String(s) + u"' is not a valid integer value");
    a.push_back(static_cast<char>(c));
  }
  int64_t v = 0;
  const char* b = a.data();
  // from_chars accepts a minus sign but not a plus sign, so the plus is stepped over.
  if (!a.empty() && a[0] == '+') ++b;
  auto r = std::from_chars(b, a.data() + a.size(), v);
  // The whole text must be consumed: "12x" stops at the x and raises, as does a number beyond 64
  // bits, which sets r.ec. Surrounding blanks were trimmed before.
  if (a.empty() || r.ec != std::errc() || r.ptr != a.data() + a.size())
    throw EConvertError(u"'" + String(s) + u"' is not a valid integer value");
  return v;
}

int64_t StrToIntDef(StringView s, int64_t def) {
  try {
    return StrToInt(s);
  } catch (const EConvertError&) {
    return def;
  }
}

int32_t Pos(StringView sub, StringView s) {
  if (sub.empty()) return 0;
  size_t p = s.find(sub);
  // Positions count from 1, so 0 is free to mean "not found"; an empty sub also gives 0.
  return p == StringView::npos ? 0 : static_cast<int32_t>(p + 1);
}

String Copy(StringView s, int32_t index1, int32_t count) {
  // An index below 1 is raised to 1 without shortening count, so Copy of "hello" from 0 for 2
  // gives "he". A count past the end is cut off by substr.
  if (index1 < 1) index1 = 1;
  if (count <= 0 || static_cast<size_t>(index1) > s.size()) return String();
  return String(s.substr(static_cast<size_t>(index1 - 1), static_cast<size_t>(count)));
}

// Strips every unit up to U+0020, control characters included; wider blanks such as U+00A0 stay.
String Trim(StringView s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return String(s.substr(b, e - b));
}

static char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
static char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

String UpperCase(StringView s) {
  String r(s);
  for (auto& c : r) c = AsciiUpper(c);
  return r;
}

String LowerCase(StringView s) {
  String r(s);
  for (auto& c : r) c = AsciiLower(c);
  return r;
}

int32_t CompareText(StringView a, StringView b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Folding to upper case puts "_" (95) after the letters: against "b", folded to 66, the
    // difference is 29. Callers may rely on the sign alone.
    int d = static_cast<int>(AsciiUpper(a[i])) - static_cast<int>(AsciiUpper(b[i]));
    if (d != 0) return d;
  }
  return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

bool SameText(StringView a, StringView b) { return a.size() == b.size() && CompareText(a, b) == 0; }

int32_t CompareStr(StringView a, StringView b) { return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1); }

namespace {

// One collator per strength, made once; ICU collators are safe for concurrent
// compare calls.
icu::Collator* MakeCollator(icu::Collator::ECollationStrength strength) {
  UErrorCode status = U_ZERO_ERROR;
  // The C/POSIX locale's collation is code point order; use the root
  // collation then so that "a" < "B" < "c" as users expect.
  icu::Locale loc = icu::Locale::getDefault();
  std::string variant = loc.getName();
  if (variant.empty() || variant == "c" || variant.find("POSIX") != std::string::npos) loc = icu::Locale::getRoot();
  icu::Collator* c = icu::Collator::createInstance(loc, status);
  if (U_FAILURE(status) || c == nullptr) {
    status = U_ZERO_ERROR;
    c = icu::Collator::createInstance(icu::Locale::getRoot(), status);
  }
  if (c) c->setStrength(strength);
  return c;
}

icu::Collator& InsensitiveCollator() {
  // Secondary strength ignores case but not accents: "a" equals "A" and differs from "á". The
  // collator is shared by all callers, so its attributes must not be changed after creation; the
  // locale is the one in force at the first call.
  static std::unique_ptr<icu::Collator> c(MakeCollator(icu::Collator::SECONDARY));
  return *c;
}

icu::Collator& SensitiveCollator() {
  static std::unique_ptr<icu::Collator> c(MakeCollator(icu::Collator::TERTIARY));
  return *c;
}

int32_t Collate(icu::Collator& coll, StringView a, StringView b) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r =
      coll.compare(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), status);
  // A failed collation falls back to code unit order, so callers get an ordering in any case.
  if (U_FAILURE(status)) return CompareStr(a, b);
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

}  // namespace

int32_t AnsiCompareText(StringView a, StringView b) {
  int32_t r = Collate(InsensitiveCollator(), a, b);
  return r;
}

bool AnsiSameText(StringView a, StringView b) { return AnsiCompareText(a, b) == 0; }

namespace {

constexpr char16_t kFirstPrintable = u' ', kLastPrintable = u'~';

bool AllPrintableAscii(const icu::UnicodeString& s) {
  for (int32_t i = 0; i < s.length(); ++i)
    if (s.charAt(i) < kFirstPrintable || s.charAt(i) > kLastPrintable) return false;
  return true;
}

// The root collation gives every printable ASCII character one primary
// weight of its own (letters of both cases share one), with no contractions
// and nothing ignorable; a locale that tailors any of them, or options that
// ignore punctuation or read digits as numbers, leave the table unused.
bool AsciiCollatesCharByChar(icu::Collator& coll) {
  UErrorCode status = U_ZERO_ERROR;
  const bool plain = coll.getAttribute(UCOL_ALTERNATE_HANDLING, status) == UCOL_NON_IGNORABLE &&
                     coll.getAttribute(UCOL_NUMERIC_COLLATION, status) == UCOL_OFF &&
                     coll.getAttribute(UCOL_CASE_LEVEL, status) == UCOL_OFF;
  if (U_FAILURE(status) || !plain) return false;
  std::unique_ptr<icu::UnicodeSet> tailored(coll.getTailoredSet(status));
  if (U_FAILURE(status) || !tailored) return false;
  icu::UnicodeSetIterator it(*tailored);
  while (it.next()) {
    if (it.isString() ? AllPrintableAscii(it.getString())
                      : (it.getCodepoint() >= kFirstPrintable && it.getCodepoint() <= kLastPrintable))
      return false;
  }
  return true;
}

// Weights is indexed by ASCII code and holds ranks from 1 up; 0 marks a character without a rank.
// The table may be read just when Usable is set, because MakeAsciiWeights can give up after
// filling part of it.
struct TAsciiWeights {
  std::array<uint8_t, 128> Weights{};
  bool Usable = false;
};

TAsciiWeights MakeAsciiWeights() {
  TAsciiWeights table;
  icu::Collator& coll = InsensitiveCollator();
  if (!AsciiCollatesCharByChar(coll)) return table;
  // Works on a clone because changing the strength of the shared collator would alter every other
  // comparison.
  std::unique_ptr<icu::Collator> primary(coll.clone());
  if (!primary) return table;
  primary->setStrength(icu::Collator::PRIMARY);
  std::vector<char16_t> chars;
  for (char16_t c = kFirstPrintable; c <= kLastPrintable; ++c) chars.push_back(c);
  auto one = [](const char16_t& c) { return StringView(&c, 1); };
  std::stable_sort(chars.begin(), chars.end(),
                   [&](char16_t a, char16_t b) { return Collate(coll, one(a), one(b)) < 0; });
  uint8_t weight = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (Collate(coll, one(chars[i]), StringView()) == 0) return table;  // ignorable
    // Neighbours that compare equal, such as "a" and "A", share a rank; a difference starts the
    // next one. With 95 printable characters the rank fits in a byte.
    if (i == 0 || Collate(coll, one(chars[i - 1]), one(chars[i])) != 0) {
      // Two characters told apart only after the primary level would not
      // compare at their place in the name.
      if (i > 0 && Collate(*primary, one(chars[i - 1]), one(chars[i])) == 0) return table;
      ++weight;
    }
    table.Weights[chars[i]] = weight;
  }
  table.Usable = true;
  return table;
}

}  // namespace

// Returns null when the locale's collation cannot be expressed as one weight per character;
// callers then have to use the collator.
const uint8_t* AnsiTextAsciiWeights() {
  static const TAsciiWeights table = MakeAsciiWeights();
  return table.Usable ? table.Weights.data() : nullptr;
}

namespace {

bool IsPrintableAscii(char16_t c) { return c >= kFirstPrintable && c <= kLastPrintable; }

// Whether the locale's tailoring has no sequence with printable ASCII in it,
// so that only the root collation's own ones (WeighedAlone) read ASCII in
// sequences.
bool TailoringLeavesAsciiAlone() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::UnicodeSet> tailored(InsensitiveCollator().getTailoredSet(status));
  if (U_FAILURE(status) || !tailored) return false;
  icu::UnicodeSetIterator it(*tailored);
  while (it.next()) {
    // Single tailored characters are skipped here because AsciiCollatesCharByChar already checks
    // them. This test is stricter about sequences: one printable ASCII character in them is enough
    // to refuse, where the other looks for sequences made of nothing else.
    if (!it.isString()) continue;
    const icu::UnicodeString& s = it.getString();
    for (int32_t i = 0; i < s.length(); ++i)
      if (IsPrintableAscii(s.charAt(i))) return false;
  }
  return true;
}

// Whether the collation weighs t[i] on its own: the root collation reads
// printable ASCII as part of a longer sequence only before characters beyond
// ASCII ("l" and a middle dot) and after the internal noncharacters U+FDD0 to
// U+FDEF, and a tailoring that would change that leaves the weights unused.
bool WeighedAlone(StringView t, size_t i) {
  if (i + 1 < t.size() && t[i + 1] >= 0x80) return false;
  return i == 0 || t[i - 1] < 0xFDD0 || t[i - 1] > 0xFDEF;
}

}  // namespace

// Gives the same answer as AnsiCompareText but settles plain ASCII differences without ICU. For
// "file10.txt" and "file2.txt" the block loop skips "file", then "1" against "2" decides by
// weight. "Report1" and "report2" first differ in "R" and "r", which share a weight, so that pair
// goes to the collator.
int32_t AnsiCompareTextFast(StringView a, StringView b) {
  static const uint8_t* const weights = TailoringLeavesAsciiAlone() ? AnsiTextAsciiWeights() : nullptr;
  if (weights) {
    // What lies before the first difference weighs the same in both.
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    // Four units at a time: names in one folder, and paths, share long beginnings.
    for (uint64_t x = 0, y = 0; i + 4 <= common; i += 4) {
      // Each 64-bit value holds four UTF-16 units, and memcpy avoids any alignment demand. The
      // loop condition keeps both reads inside the shorter string; on a mismatch the loop below
      // finds the exact unit.
      std::memcpy(&x, a.data() + i, sizeof x);
      std::memcpy(&y, b.data() + i, sizeof y);
      if (x != y) break;
    }
    while (i < common && a[i] == b[i]) ++i;
    if (i < common) {
      if (IsPrintableAscii(a[i]) && IsPrintableAscii(b[i]) && weights[a[i]] != weights[b[i]] &&
          WeighedAlone(a, i) && WeighedAlone(b, i))
        return weights[a[i]] < weights[b[i]] ? -1 : 1;
    } else if (a.size() == b.size()) {
      return 0;
    } else if (const StringView longer = a.size() > b.size() ? a : b;
               IsPrintableAscii(longer[i]) && WeighedAlone(longer, i)) {
      return a.size() < b.size() ? -1 : 1;
    }
  }
  return AnsiCompareText(a, b);
}

int32_t AnsiCompareStr(StringView a, StringView b) {
  int32_t r = Collate(SensitiveCollator(), a, b);
  // Strings the collator calls equal are separated by code units, so 0 is returned for identical
  // strings alone.
  return r != 0 ? r : CompareStr(a, b);
}

static String IcuCase(StringView s, bool upper) {
  if (s.empty()) return String();
  // Case mapping can lengthen text: "ß" becomes "SS" in upper case. Twenty of them need 40 units
  // against the 28 offered; ICU then reports overflow with the needed length in n, and the second
  // pass fits.
  String out(s.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = upper ? u_strToUpper(out.data(), static_cast<int32_t>(out.size()), s.data(),
                                     static_cast<int32_t>(s.size()), "", &status)
                      : u_strToLower(out.data(), static_cast<int32_t>(out.size()), s.data(),
                                     static_cast<int32_t>(s.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(n), u'\0');
      continue;
    }
    // On failure the text comes back unchanged.
    if (U_FAILURE(status)) return String(s);
    out.resize(static_cast<size_t>(n));
    return out;
  }
  return String(s);
}

String AnsiUpperCase(StringView s) { return IcuCase(s, true); }
String AnsiLowerCase(StringView s) { return IcuCase(s, false); }

}  // namespace Rtl
