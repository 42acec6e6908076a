/*
 * Writes names so that each stays on one line and holds no terminal command. The main loop copies
 * a run of plain ASCII, handles the one byte or sequence that ended the run, and starts again
 * behind it. Bytes from 0x80 up are checked as UTF-8 first, which decides between copying and
 * octal.
 */
#include "PrintableName.h"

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
  for (size_t i = 0; i < s.size();) {
    // Runs of plain ASCII, the common case, are copied whole.
    size_t plain = i;
    while (plain < s.size()) {
      const auto byte = static_cast<uint8_t>(s[plain]);
      if (byte < 0x20 || byte >= 0x7F || byte == '\\') break;
      ++plain;
    }
    out.append(s.data() + i, plain - i);
    i = plain;
    if (i == s.size()) break;
    const auto byte = static_cast<uint8_t>(s[i]);
    if (byte >= 0x80) {
      const size_t n = SequenceLength(s, i);
      // U+0080 to U+009F are C1 controls (0x9B starts a terminal command).
      const bool c1 = n == 2 && byte == 0xC2 && static_cast<uint8_t>(s[i + 1]) < 0xA0;
      if (n > 0 && !c1) {
        out.append(s.data() + i, n);
      } else {
        // A bad byte is escaped alone, and the scan resumes at the next one, which may begin a
        // good sequence. U+009B gives \302\233.
        for (size_t k = 0; k < (n > 0 ? n : 1); ++k) AppendOctal(out, static_cast<uint8_t>(s[i + k]));
      }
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
