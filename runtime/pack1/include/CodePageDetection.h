#pragma once
// Finding the encoding of a text whose language nobody gave: the Unicode
// encodings by their signatures and structure, the 8-bit and multi-byte code
// pages a language can select by the charset detectors of uchardet and ICU,
// checked against what each page defines.
#include <cstdint>

namespace CodePageDetection {

// Windows' numbers of the Unicode encodings.
constexpr uint32_t Utf16LE = 1200;
constexpr uint32_t Utf16BE = 1201;
constexpr uint32_t Utf8 = 65001;

struct TDetectedCodePage {
  // One of the pages a language can select (874, 932, 936, 949, 950,
  // 1250-1258), or Utf8, Utf16LE or Utf16BE.
  uint32_t CodePage = 1252;
  // The text starts with a byte-order mark or the UTF-8 signature.
  bool Signature = false;
  // How sure the choice is, 0 to 100: 100 for a signature, for pure ASCII
  // (which every page reads alike) and for well-formed UTF-8 with several
  // characters beyond ASCII.
  int32_t Confidence = 0;
};

// The encoding of a text, or of the first bytes of one (a character cut at
// the end does not count against a page).
TDetectedCodePage DetectCodePage(const uint8_t* bytes, int64_t count);

}  // namespace CodePageDetection
