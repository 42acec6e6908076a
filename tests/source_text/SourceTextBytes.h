#pragma once
// Byte fixtures for source text tests: UTF-16 in either byte order.
#include <string>

#include "rtl/String.h"

namespace SourceTextBytes {

inline std::string Utf16(Rtl::StringView text, bool bigEndian, bool withMark = true) {
  std::string out;
  auto put = [&](char16_t u) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  };
  if (withMark) put(0xFEFF);
  for (char16_t u : text) put(u);
  return out;
}

}  // namespace SourceTextBytes
