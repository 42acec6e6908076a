// Locale identifiers to code pages, and UTF-16 byte order.
#include "Wingenok.h"

namespace Wingenok {

namespace {

constexpr uint32_t PrimaryLanguage(uint32_t lcid) { return lcid & 0x3FF; }
constexpr uint32_t SubLanguage(uint32_t lcid) { return (lcid >> 10) & 0x3F; }

// Languages whose ANSI code page depends on the script of the sub-language.
uint32_t ByScript(uint32_t lcid) {
  const uint32_t sub = SubLanguage(lcid);
  switch (PrimaryLanguage(lcid)) {
    case 0x04:  // Chinese: Taiwan, Hong Kong and Macao write traditional
      return (sub == 0x01 || sub == 0x03 || sub == 0x05) ? 950 : 936;
    case 0x1A:  // Croatian, Serbian, Bosnian: Cyrillic sub-languages
      return (sub == 0x03 || sub == 0x07 || sub == 0x08 || sub == 0x0A || sub == 0x0C) ? 1251 : 1250;
    case 0x2C:  // Azerbaijani
    case 0x43:  // Uzbek
      return sub == 0x02 ? 1251 : 1254;
    default:
      return 0;
  }
}

uint32_t ByLanguage(uint32_t primary) {
  switch (primary) {
    case 0x03: case 0x06: case 0x07: case 0x09: case 0x0A: case 0x0B:
    case 0x0C: case 0x0F: case 0x10: case 0x13: case 0x14: case 0x16:
    case 0x21: case 0x2D: case 0x36: case 0x38: case 0x3C: case 0x3E:
    case 0x41: case 0x52: case 0x56: case 0x62: case 0x6E:
      return 1252;  // Western European and others in the Latin-1 range
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x1C: case 0x24:
      return 1250;  // Central European
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x28: case 0x2F:
    case 0x3F: case 0x40: case 0x44: case 0x50:
      return 1251;  // Cyrillic
    case 0x08: return 1253;  // Greek
    case 0x1F: return 1254;  // Turkish
    case 0x0D: return 1255;  // Hebrew
    case 0x01: case 0x20: case 0x29: return 1256;  // Arabic, Urdu, Farsi
    case 0x25: case 0x26: case 0x27: return 1257;  // Baltic
    case 0x2A: return 1258;  // Vietnamese
    case 0x1E: return 874;   // Thai
    case 0x11: return 932;   // Japanese
    case 0x12: return 949;   // Korean
    default: return 0;
  }
}

}  // namespace

uint32_t LCIDToCodePage(uint32_t lcid) {
  if (lcid == 0) return 0;
  if (const uint32_t cp = ByScript(lcid)) return cp;
  return ByLanguage(PrimaryLanguage(lcid));
}

void StrSwapByteOrder(char16_t* text) {
  if (!text) return;
  for (; *text; ++text) *text = static_cast<char16_t>((*text << 8) | (*text >> 8));
}

}  // namespace Wingenok
