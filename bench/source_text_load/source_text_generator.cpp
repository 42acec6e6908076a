/*
 * Makes one pseudo-random text and writes it in two encodings at once. Each character passes
 * through Put, which appends to a byte buffer and a UTF-16 buffer together, so the two files match
 * character for character. GenerateTexts fills the buffers with 4000 lines at a time and writes
 * them out, which keeps memory small whatever size is asked for.
 */
#include "source_text_generator.h"

#include <array>
#include <fstream>
#include <random>
#include <stdexcept>

namespace SourceTextBench {

namespace {

// Windows-1252 bytes and the UTF-16 units they stand for.
struct TLetter {
  char byte;
  char16_t unit;
};

constexpr std::array<TLetter, 8> Accented{{{'\xE9', u'\u00E9'}, {'\xE7', u'\u00E7'}, {'\xDF', u'\u00DF'},
                                           {'\xF1', u'\u00F1'}, {'\x80', u'\u20AC'}, {'\x9C', u'\u0153'},
                                           {'\xC0', u'\u00C0'}, {'\xFC', u'\u00FC'}}};

void Put(std::string& ansi, std::u16string& wide, char byte, char16_t unit) {
  ansi.push_back(byte);
  wide.push_back(unit);
}

// For ASCII only, where the byte value is also the UTF-16 unit.
void PutAscii(std::string& ansi, std::u16string& wide, const char* s) {
  for (; *s; ++s) Put(ansi, wide, *s, static_cast<char16_t>(*s));
}

}  // namespace

TGeneratedTexts GenerateTexts(const std::string& folder, int64_t approximateBytes) {
  TGeneratedTexts out{folder + "/text-1252.txt", folder + "/text-utf16le.txt", 0};
  std::ofstream ansiOut(out.ansiFile, std::ios::binary | std::ios::trunc);
  std::ofstream wideOut(out.utf16File, std::ios::binary | std::ios::trunc);
  if (!ansiOut || !wideOut) throw std::runtime_error("cannot write into " + folder);
  wideOut.write("\xFF\xFE", 2);

  // The fixed seed makes repeated runs with the same standard library produce the same text.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> lineLength(8, 88), letter(0, 25), pick(0, 99);
  std::string ansi;
  std::u16string wide;
  int64_t written = 0;
  while (written < approximateBytes) {
    ansi.clear();
    wide.clear();
    for (int i = 0; i < 4000; ++i) {
      const int length = lineLength(random);
      if (pick(random) < 10) PutAscii(ansi, wide, "<p>");
      for (int n = 0; n < length; ++n) {
        // Of 100 values, 0 to 14 give a space, 15 to 17 an accented letter and the rest a plain
        // letter.
        const int p = pick(random);
        if (p < 15)
          Put(ansi, wide, ' ', u' ');
        else if (p < 18) {
          const TLetter& l = Accented[static_cast<size_t>(p) % Accented.size()];
          Put(ansi, wide, l.byte, l.unit);
        } else {
          const char c = static_cast<char>('a' + letter(random));
          Put(ansi, wide, c, static_cast<char16_t>(c));
        }
      }
      PutAscii(ansi, wide, "\r\n");
      ++out.lines;
    }
    ansiOut.write(ansi.data(), static_cast<std::streamsize>(ansi.size()));
    // Units go out in memory order, which agrees with the byte-order mark on a little-endian
    // machine.
    wideOut.write(reinterpret_cast<const char*>(wide.data()), static_cast<std::streamsize>(2 * wide.size()));
    // Only the single-byte text counts towards the size, and whole blocks are written, so the
    // result overshoots a little.
    written += static_cast<int64_t>(ansi.size());
  }
  // Flushing brings out errors still held in the buffers; a write that failed earlier also shows
  // here.
  if (!ansiOut.flush() || !wideOut.flush()) throw std::runtime_error("write failed in " + folder);
  return out;
}

}  // namespace SourceTextBench
