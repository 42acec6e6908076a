#pragma once
// Which characters continue a word, for whole-word search, the word at the
// caret and keyword matching: letters, numbers of every kind and marks, by
// the Unicode general categories of ICU.

namespace Rtl {

bool IsWordCharacterBeyondAscii(char32_t c);

// The ASCII test is inline: a scan meets those characters most.
inline bool IsWordCharacter(char32_t c) {
  if (c < 128) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
  return IsWordCharacterBeyondAscii(c);
}

}  // namespace Rtl
