/*
 * Writes enciphered texts with EncipheredSourceText and loads them back through the string list,
 * which deciphers UTF-16 files having the extension QXencrypted. Such a file is a 2-byte mark, a
 * header of 102 bytes and the body; both the header text and a numeric argument determine how the
 * body is enciphered. The list therefore needs the same argument that was used for writing, set
 * before the load. Other tests run the cipher on a bare buffer, or cut files short to check the
 * boundaries between mark, header and body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SourceTextBytes.h"
#include "TempDir.h"
#include "Wingenok.h"
#include "myFileStringlists.h"

using myFileStringlists::EncipheredSourceText;
using myFileStringlists::TQXSourceTextFileStringList;

namespace {

std::string AsString(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<Rtl::String> Lines(const TQXSourceTextFileStringList& list) {
  std::vector<Rtl::String> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

// Mixes accented, Chinese and surrogate-pair characters with CR LF and lone LF breaks. The first
// line is 8 units and its CR LF makes 10, hence the first table entry of 2 * 10 + 2 = 22 bytes,
// mark included.
const Rtl::String kText = u"Fado \u00E9 \u4E2D\r\nsecond line\n\r\nthird \U0001F600";
const std::vector<Rtl::String> kLines = {u"Fado \u00E9 \u4E2D", u"second line", u"", u"third \U0001F600"};

TEST(EncipheredText, RoundTripsInBothByteOrdersAndHeaderLengths) {
  QxTest::TempDir dir;
  // The header field holds 51 units, so the lengths 0, 8, 51 and 70 cover empty, partly filled,
  // exactly full and too long. The file size must be the same for all of them.
  const Rtl::String headers[] = {u"", u"Corpus 7", Rtl::String(51, u'h'), Rtl::String(70, u'k')};
  for (bool bigEndian : {false, true}) {
    for (const Rtl::String& header : headers) {
      const auto bytes = EncipheredSourceText(header, kText, bigEndian);
      ASSERT_EQ(bytes.size(), 2 + 102 + 2 * kText.size());
      // The body is not stored in the clear.
      EXPECT_EQ(AsString(bytes).find(SourceTextBytes::Utf16(u"second", bigEndian, false)), std::string::npos);
      TQXSourceTextFileStringList list(0);
      list.LoadFromFile(dir.Write("text.QXencrypted", AsString(bytes)));
      EXPECT_TRUE(list.Encrypted());
      EXPECT_TRUE(list.SaveUnicode);
      EXPECT_EQ(Lines(list), kLines) << bigEndian << " header " << header.size();
      // Offsets count from the body, header excluded.
      EXPECT_EQ(list.ParaStarts()[0], 2 * 10 + 2);
    }
  }
}

TEST(EncipheredText, DifferentHeadersOrArgumentsGiveDifferentBodies) {
  const auto a = EncipheredSourceText(u"one", kText, false);
  const auto b = EncipheredSourceText(u"two", kText, false);
  const auto c = EncipheredSourceText(u"one", kText, false, Wingenok::StagedIsItStandardArgument + 1);
  // Skips the first 104 bytes, mark and header, since the two headers differ anyway; only a
  // difference after them shows that the header affects the body.
  EXPECT_NE(std::vector<uint8_t>(a.begin() + 104, a.end()), std::vector<uint8_t>(b.begin() + 104, b.end()));
  EXPECT_NE(a, c);
}

TEST(EncipheredText, CipherArgumentIsASetting) {
  QxTest::TempDir dir;
  const auto name = dir.Write("t.QXencrypted", AsString(EncipheredSourceText(u"h", u"plain words", false, 77)));
  TQXSourceTextFileStringList list(0);
  EXPECT_EQ(list.CipherArgument(), Wingenok::StagedIsItStandardArgument);
  list.LoadFromFile(name);
  // A wrong argument raises no error: the load succeeds and yields different lines.
  EXPECT_NE(Lines(list), std::vector<Rtl::String>{u"plain words"});
  list.SetCipherArgument(77);
  list.LoadFromFile(name);
  EXPECT_EQ(Lines(list), std::vector<Rtl::String>{u"plain words"});
}

TEST(EncipheredText, CipherNeverProducesNulAndIsItsOwnInverse) {
  Rtl::String body;
  // Covers every nonzero 16-bit value, lone surrogates included. The counter is wider than
  // char16_t, which would wrap at 0xFFFF and never end the loop.
  for (char32_t u = 1; u <= 0xFFFF; ++u) body.push_back(static_cast<char16_t>(u));
  char16_t header[52] = u"key";
  Wingenok::IsItWordBufNuncaMuda(header);
  Rtl::String enciphered = body;
  Wingenok::StagedEncipher(enciphered.data(), header, 5);
  EXPECT_EQ(enciphered.find(u'\0'), Rtl::String::npos);
  EXPECT_NE(enciphered, body);
  Wingenok::StagedIsIt(enciphered.data(), header, 5);
  EXPECT_EQ(enciphered, body);
}

// Headers of big-endian files hold a NUL: the body must still be swapped.
TEST(EncipheredText, BigEndianHeaderWithNulStillDeciphers) {
  QxTest::TempDir dir;
  // The header "ab" fills bytes 2 to 5, so the loop clears bytes 6 to 103 and leaves the body from
  // 104 on untouched.
  auto bytes = EncipheredSourceText(u"ab", u"body text", true);
  // Replace the 0xFFFF padding after the header text by NULs; the text
  // still ends at the first 0xFFFF or NUL, so the key is the same.
  for (size_t i = 2 + 2 * 2; i < 104; ++i) bytes[i] = 0;
  TQXSourceTextFileStringList list(0);
  list.LoadFromFile(dir.Write("be.QXencrypted", AsString(bytes)));
  EXPECT_EQ(Lines(list), std::vector<Rtl::String>{u"body text"});
}

TEST(EncipheredText, ShortOrPlainFilesNeverReadPastTheText) {
  QxTest::TempDir dir;
  const auto full = AsString(EncipheredSourceText(u"hdr", u"xy", false));
  // The mark alone, the mark with an odd byte, two cuts inside the header, and a complete header
  // with no body.
  for (size_t size : {2u, 3u, 50u, 103u, 104u}) {
    TQXSourceTextFileStringList list(0);
    list.LoadFromFile(dir.Write("short.QXencrypted", full.substr(0, size)));
    EXPECT_EQ(list.Count(), 0) << size;
    EXPECT_EQ(list.UpdateCount(), 0);
  }
  TQXSourceTextFileStringList list(0);
  // 106 bytes leave one body unit after the 104 of mark and header, so only the "x" survives.
  list.LoadFromFile(dir.Write("one.QXencrypted", full.substr(0, 106)));
  EXPECT_EQ(Lines(list), std::vector<Rtl::String>{u"x"});
  // A plain UTF-16 text under an enciphered name loads as something, safely.
  list.LoadFromFile(dir.Write("plain.QXencrypted", SourceTextBytes::Utf16(Rtl::String(200, u'z'), false)));
  EXPECT_EQ(list.Count(), 1);
  // 8-bit texts ignore the flag.
  list.LoadFromFile(dir.Write("ansi.QXencrypted", "a\r\nb"));
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(Lines(list), (std::vector<Rtl::String>{u"a", u"b"}));
}

}  // namespace
