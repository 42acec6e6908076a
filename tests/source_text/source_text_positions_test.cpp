#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SourceTextBytes.h"
#include "TempDir.h"
#include "myFileStringlists.h"
#include "rtl/Streams.h"

using myFileStringlists::EncipheredSourceText;
using myFileStringlists::TQXSourceTextFileStringList;
using SourceTextBytes::Utf16;

namespace {

void LoadBytes(TQXSourceTextFileStringList& list, const std::string& bytes) {
  Rtl::TBytesStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  list.LoadFromStream(stream);
}

struct PositionCase {
  int32_t fileByte;
  int32_t position;
};

void ExpectPositions(const TQXSourceTextFileStringList& list, std::initializer_list<PositionCase> cases) {
  for (const PositionCase& c : cases)
    EXPECT_EQ(list.RichedCharacterPosition(c.fileByte), c.position) << "byte " << c.fileByte;
}

// The control shows "ab", break, "", break, "cd": a0 b1 \r2 \r3 c4 d5, end 6.
TEST(RichedCharacterPosition, Utf16WithCrLfBreaks) {
  for (bool bigEndian : {false, true}) {
    TQXSourceTextFileStringList list(0);
    LoadBytes(list, Utf16(u"ab\r\n\r\ncd", bigEndian));
    ExpectPositions(list, {{2, 0}, {4, 1}, {6, 2}, {10, 3}, {14, 4}, {16, 5}, {18, 6}, {22, 8}});
  }
}

TEST(RichedCharacterPosition, EightBitTexts) {
  TQXSourceTextFileStringList list(0);
  LoadBytes(list, "ab\r\ncd\r\n");  // shown: a b \r c d \r, end 6
  ExpectPositions(list, {{0, 0}, {1, 1}, {4, 3}, {5, 4}, {8, 6}, {9, 7}});
  LoadBytes(list, "ab\ncd\nef");  // no CR: offsets map one to one
  ExpectPositions(list, {{0, 0}, {3, 3}, {7, 7}, {8, 8}, {100, 100}});
}

// Characters of several bytes are one position each; a byte inside one is
// its place, and a UTF-8 signature is not shown.
TEST(RichedCharacterPosition, CharactersOfSeveralBytes) {
  struct Case {
    const char* name;
    uint32_t lcid;
    std::string bytes;
    std::initializer_list<PositionCase> positions;
  };
  // Shift-JIS: 日0 本1 \r2 語3 ' '4 a5, end 6.
  const std::string shiftJis = "\x93\xFA\x96\x7B\r\n\x8C\xEA a";
  // UTF-8: signature, e-acute0 \r1, U+1F600 2-3, x4, end 5.
  const std::string utf8 = "\xEF\xBB\xBF\xC3\xA9\r\n\xF0\x9F\x98\x80x";
  // 300 two-byte characters, a break, x: past the lookup's steps.
  std::string longer;
  for (int i = 0; i < 300; ++i) longer += "\x93\xFA";
  longer += "\r\nx";
  const Case cases[] = {
      {"ShiftJis", 0x0411, shiftJis, {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {6, 3}, {8, 4}, {9, 5}, {10, 6}, {12, 8}}},
      {"Utf8", 0x0409, utf8, {{0, 0}, {2, 0}, {3, 0}, {5, 1}, {7, 2}, {9, 2}, {11, 4}, {12, 5}}},
      {"Utf8InAMultiBytePage", 0x0804, utf8, {{3, 0}, {7, 2}, {11, 4}}},
      {"ManyCharacters", 0x0411, longer, {{0, 0}, {510, 255}, {512, 256}, {600, 300}, {602, 301}, {603, 302}}},
      // UTF-16 whose first units are the signature's: a0 b1 \r2 c3.
      {"Utf16SignatureUnits", 0, Utf16(u"\u00EF\u00BB\u00BFab\r\nc", false),
       {{2, 0}, {8, 0}, {10, 1}, {12, 2}, {16, 3}, {18, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQXSourceTextFileStringList list(c.lcid);
    LoadBytes(list, c.bytes);
    ExpectPositions(list, c.positions);
  }
}

// A long text of mixed characters, where a byte offset's unit is found
// far from the text's start: every character's first byte gives its
// place, and so does every later byte of it.
TEST(RichedCharacterPosition, LongTextsOfCharactersOfSeveralBytes) {
  struct Piece {
    std::string bytes;
    int32_t units;  // positions it takes in the control
  };
  struct Case {
    const char* name;
    uint32_t lcid;
    std::string opening;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"ShiftJis", 0x0411, "", {{"\x93\xFA", 1}, {"a", 1}, {"\xB1", 1}, {"\x8C\xEA", 1}, {"\r\n", 1}, {"\x81\x40", 1}}},
      {"Utf8", 0x0409, "\xEF\xBB\xBF",
       {{"\xE6\x97\xA5", 1}, {"a", 1}, {"\xC3\xA9", 1}, {"\xF0\x9F\x98\x80", 2}, {"\r\n", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.opening;
    std::vector<std::pair<int32_t, const Piece*>> starts;  // byte where each piece starts
    uint32_t seed = 7;
    while (bytes.size() < 40000) {
      seed = seed * 1103515245u + 12345u;
      const Piece& piece = c.pieces[(seed >> 16) % c.pieces.size()];
      starts.emplace_back(static_cast<int32_t>(bytes.size()), &piece);
      bytes += piece.bytes;
    }
    TQXSourceTextFileStringList list(c.lcid);
    LoadBytes(list, bytes);
    int32_t position = 0;
    for (const auto& [start, piece] : starts) {
      ASSERT_EQ(list.RichedCharacterPosition(start), position) << "byte " << start;
      if (piece->bytes != "\r\n") {
        for (int32_t inside = 1; inside < static_cast<int32_t>(piece->bytes.size()); ++inside)
          ASSERT_EQ(list.RichedCharacterPosition(start + inside), position) << "byte " << start + inside;
      }
      position += piece->units;
    }
    EXPECT_EQ(list.RichedCharacterPosition(static_cast<int32_t>(bytes.size())), position);
  }
}

TEST(RichedCharacterPosition, EncipheredNeverBelowZero) {
  QxTest::TempDir dir;
  TQXSourceTextFileStringList list(0);
  list.LoadFromFile(dir.Write("t.QXencrypted", [] {
    const auto b = EncipheredSourceText(u"h", u"ab\r\ncd", false);
    return std::string(b.begin(), b.end());
  }()));
  ASSERT_EQ(list.Count(), 2);
  ExpectPositions(list, {{0, 0}, {2, 0}, {104, 0}, {206, 50}});
  list.LoadFromFile(dir.Write("a.QXencrypted", "0123456789"));
  ExpectPositions(list, {{5, 0}, {102, 0}, {110, 8}});
}

}  // namespace
