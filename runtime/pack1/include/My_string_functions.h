#pragma once
// String conversions of the shared runtime.
#include <cstdint>
#include <vector>

#include "rtl/String.h"

namespace My_string_functions {

// Page 65001 is UTF-8, with or without the signature.
constexpr uint32_t Utf8CodePage = 65001;

// The bytes converted to UTF-16 with the code page (0: Windows-1252).
// Control bytes (0x00-0x1F, 0x7F) stand for themselves; every other byte and
// pair gives what the Windows tables give it (private use where a page
// leaves a byte unassigned), and sequences they leave undefined become
// U+FFFD. Bytes that start with the UTF-8 signature are UTF-8 whatever the
// page: the signature gives its three bytes as three units (U+00EF U+00BB
// U+00BF).
Rtl::String ConvertedToWideString(uint32_t codePage, const uint8_t* bytes, int64_t count);
// Where decoding can start again: the byte and the unit of the result that
// begin a stretch decoded on its own.
struct TDecodeRestart {
  int64_t Byte;
  int64_t Unit;
};
// The same conversion into out (room for count units: no byte gives more
// than one), noting where it can restart; returns the units written.
int64_t ConvertInto(uint32_t codePage, const uint8_t* bytes, int64_t count, char16_t* out,
                    std::vector<TDecodeRestart>& restarts);
// The units of that result whose characters end at or before the byte (a
// byte inside a character is that character's place; past the end, one unit
// per byte), found by decoding the one stretch that holds it. Without
// restarts (a single-byte page) units and bytes are the same.
int64_t UnitsBeforeByte(uint32_t codePage, const uint8_t* bytes, int64_t count,
                        const std::vector<TDecodeRestart>& restarts, int64_t byte);
// True when the bytes start with the UTF-8 signature EF BB BF.
bool IsUTF8Signature(const uint8_t* bytes, int64_t count);

// The text with every CR LF pair turned into a single LF, so that an index
// into it is a character position of a rich edit showing the text.
Rtl::String WindowsStringToUnixString(Rtl::StringView s);

// Walks the markup stretches of a text: every markup-on character in turn,
// with the first markup-off character after it. Both searches only move
// forwards, so a whole text costs one pass however many openings stay
// unclosed. A CR LF pair counts as one character in Distance, as it does in
// a rich edit.
class TMarkupScanner {
public:
  TMarkupScanner(Rtl::StringView text, char16_t markupOn, char16_t markupOff);
  // The next opening: its 0-based index in On, and in Off the index of the
  // first closing after it (-1 when there is none). False when no opening
  // is left.
  bool Next(int32_t& On, int32_t& Off);
  // Characters from the last opening to its closing (CR LF counted once).
  int32_t Distance() const { return FOffChar - FOnChar; }

private:
  // Counts the CR LF pairs before an index; the index only moves forwards.
  struct TCrLfCounter {
    size_t At = 0;
    int32_t Pairs = 0;
    int32_t CharacterAt(Rtl::StringView text, size_t index);
  };
  Rtl::StringView FText;
  char16_t FOn;
  char16_t FOff;
  size_t FFrom = 0;
  size_t FOffAt = 0;
  bool FOffValid = false;
  TCrLfCounter FOnCount, FOffCount;
  int32_t FOnChar = 0, FOffChar = 0;
};

// The text without its markup: each stretch from a markup-on character to
// the first markup-off character after it, when that is at most Span
// characters away, is left out (overlapping stretches as one).
Rtl::String WithoutMarkup(Rtl::StringView text, char16_t markupOn, char16_t markupOff, int32_t Span);

}  // namespace My_string_functions
