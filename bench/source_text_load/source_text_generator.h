#pragma once
// Writes a Windows-1252 source text of about the given size (CR LF lines of
// 10 to 90 bytes with accented letters and markup) and its UTF-16LE twin
// with a byte-order mark.
#include <cstdint>
#include <string>

namespace SourceTextBench {

struct TGeneratedTexts {
  std::string ansiFile;
  std::string utf16File;
  int64_t lines = 0;
};

TGeneratedTexts GenerateTexts(const std::string& folder, int64_t approximateBytes);

}  // namespace SourceTextBench
