#include "PrintableName.h"

#include <unicode/uchar.h>

#include <bitset>
#include <cstdint>

namespace Qx {

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0.
size_t SequenceLength(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = b(i);
  size_t n = 0;
  uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte leads start at 0xC2.
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4, lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  // The size test comes first, so a sequence cut short by the end is never read past it. The
  // narrowed range refuses overlong forms, surrogates and values above U+10FFFF.
  if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

// The code point of the well-formed sequence of n bytes at s[i].
char32_t CodePoint(std::string_view s, size_t i, size_t n) {
  const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<uint8_t>(s[i + k])); };
  if (n == 1) return b(0);
  char32_t c = b(0) & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) c = (c << 6) | (b(k) & 0x3F);
  return c;
}

// The code point that starts at s[i], or 0 at the end or before a byte that is not UTF-8.
char32_t CodePointAt(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  if (static_cast<uint8_t>(s[i]) < 0x80) return static_cast<uint8_t>(s[i]);
  const size_t n = SequenceLength(s, i);
  return n > 0 ? CodePoint(s, i, n) : 0;
}

// Joiners belong between letters (the scripts that need them) and between
// pictographs (emoji sequences).
bool JoinsAWord(char32_t before, char32_t after) {
  const auto part = [](char32_t c) {
    const auto u = static_cast<UChar32>(c);
    return c != 0 &&
           (u_isalnum(u) || (U_GET_GC_MASK(u) & U_GC_M_MASK) != 0 ||
            u_hasBinaryProperty(u, UCHAR_EXTENDED_PICTOGRAPHIC) || u_hasBinaryProperty(u, UCHAR_EMOJI_MODIFIER));
  };
  return part(before) && part(after);
}

bool IsHiddenType(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// IsHiddenType of the characters below U+10000, told once: names are mostly made of them.
const std::bitset<0x10000>& HiddenInFirstPlane() {
  static const std::bitset<0x10000> hidden = [] {
    std::bitset<0x10000> table;
    for (char32_t c = 0; c < 0x10000; ++c) table[c] = IsHiddenType(c);
    return table;
  }();
  return hidden;
}

// Invisible characters that change how the rest of a line is shown (the
// bidirectional controls can make one name read as another), and the
// Unicode line and paragraph separators. The code point after c is looked
// at only for the joiners.
bool HidesOrReorders(char32_t c, char32_t before, std::string_view s, size_t next) {
  if (c == 0x200C || c == 0x200D) return !JoinsAWord(before, CodePointAt(s, next));
  return c < 0x10000 ? HiddenInFirstPlane()[c] : IsHiddenType(c);
}

// Three digits even for small values, so that a digit following in the name is not read as part of
// the escape: 0x1B gives \033.
void AppendOctal(std::string& out, uint8_t byte) {
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

void AppendPrintableName(std::string& out, std::string_view s) {
  char32_t before = 0;  // the code point before s[i], 0 after a byte that is not UTF-8
  for (size_t i = 0; i < s.size();) {
    // Runs of plain ASCII, the common case, are copied whole.
    size_t plain = i;
    while (plain < s.size()) {
      const auto byte = static_cast<uint8_t>(s[plain]);
      if (byte < 0x20 || byte >= 0x7F || byte == '\\') break;
      ++plain;
    }
    out.append(s.data() + i, plain - i);
    if (plain > i) before = static_cast<uint8_t>(s[plain - 1]);
    i = plain;
    if (i == s.size()) break;
    const auto byte = static_cast<uint8_t>(s[i]);
    if (byte >= 0x80) {
      const size_t n = SequenceLength(s, i);
      // U+0080 to U+009F are C1 controls (0x9B starts a terminal command).
      const bool c1 = n == 2 && byte == 0xC2 && static_cast<uint8_t>(s[i + 1]) < 0xA0;
      const char32_t c = n > 0 ? CodePoint(s, i, n) : 0;
      if (n > 0 && !c1 && !HidesOrReorders(c, before, s, i + n)) {
        out.append(s.data() + i, n);
      } else {
        for (size_t k = 0; k < (n > 0 ? n : 1); ++k) AppendOctal(out, static_cast<uint8_t>(s[i + k]));
      }
      before = c;
      i += n > 0 ? n : 1;
      continue;
    }
    switch (byte) {
      case '\\': out += "\\\\"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\v': out += "\\v"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: AppendOctal(out, byte);
    }
    before = byte;
    ++i;
  }
}

std::string PrintableName(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  AppendPrintableName(out, s);
  return out;
}

}  // namespace Qx
