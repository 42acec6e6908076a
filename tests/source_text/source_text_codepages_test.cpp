/*
 * Checks how a language id selects a Windows code page and how 8-bit bytes become UTF-16 under
 * that page. A list is built with an LCID, and LoadFromStream decodes in the page belonging to it
 * unless the bytes open with a UTF-8 signature. Two tests go round the list and give
 * ConvertedToWideString a page number directly, one for the single-byte pages and one for a number
 * it must refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "My_string_functions.h"
#include "Wingenok.h"
#include "myFileStringlists.h"
#include "rtl/Exception.h"
#include "rtl/Streams.h"

using myFileStringlists::TQXSourceTextFileStringList;

namespace {

TEST(CodePages, LanguagesMapToTheirAnsiCodePage) {
  struct Case {
    uint32_t lcid;
    uint32_t codePage;
  };
  // The whole LCID counts, not just its language part: 0x041A gives 1250 but 0x0C1A gives 1251,
  // and 0x042C gives 1254 but 0x082C gives 1251. The last two rows have no ANSI page and give 0.
  const Case cases[] = {
      {0x0409, 1252}, {0x0407, 1252}, {0x040C, 1252}, {0x0816, 1252}, {0x0405, 1250}, {0x0415, 1250},
      {0x041A, 1250}, {0x0C1A, 1251}, {0x0419, 1251}, {0x0422, 1251}, {0x0408, 1253}, {0x041F, 1254},
      {0x040D, 1255}, {0x0401, 1256}, {0x0429, 1256}, {0x0425, 1257}, {0x0426, 1257}, {0x042A, 1258},
      {0x041E, 874},  {0x0411, 932},  {0x0804, 936},  {0x1004, 936},  {0x0412, 949},  {0x0404, 950},
      {0x0C04, 950},  {0x042C, 1254}, {0x082C, 1251}, {0, 0},         {0x0477, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Wingenok::LCIDToCodePage(c.lcid), c.codePage) << std::hex << c.lcid;
}

// 8-bit texts load in the code page of the list's language.
TEST(CodePages, EightBitTextsDecodeInTheLanguagesPage) {
  struct Case {
    const char* name;
    uint32_t lcid;
    std::string bytes;
    std::u16string text;
  };
  // Literals are split where a letter such as d or b follows a hex escape, which would otherwise
  // swallow it as another hex digit.
  const Case cases[] = {
      {"Western", 0x0409, "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
      {"WesternIsDefault", 0, "\xE9\x9C", u"\u00E9\u0153"},
      {"CentralEuropean", 0x0415,
       "\xB3\xF3"
       "d\xBF",
       u"\u0142\u00F3d\u017C"},
      {"Cyrillic", 0x0419, "\xCC\xE8\xF0", u"\u041C\u0438\u0440"},
      {"Greek", 0x0408, "\xE1\xE2", u"\u03B1\u03B2"},
      {"Turkish", 0x041F, "\xFD\xF0", u"\u0131\u011F"},
      {"Hebrew", 0x040D, "\xF9\xEC", u"\u05E9\u05DC"},
      {"Arabic", 0x0401, "\xC7\xE1", u"\u0627\u0644"},
      {"Baltic", 0x0427, "\xE0\xE8", u"\u0105\u010D"},
      {"Thai", 0x041E, "\xA1\xD2", u"\u0E01\u0E32"},
      {"Japanese", 0x0411, "\x93\xFA\x96\x7B\x8C\xEA a", u"\u65E5\u672C\u8A9E a"},
      {"SimplifiedChinese", 0x0804, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
      {"Korean", 0x0412, "\xC7\xD1\xB1\xB9", u"\uD55C\uAD6D"},
      {"TraditionalChinese", 0x0404, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
      // Bytes a page leaves unassigned give the Windows tables' private-use
      // characters, one unit per byte on single-byte pages.
      {"GreekUnassigned", 0x0408,
       "a\xD2"
       "b",
       u"a\uF8FAb"},
      {"HebrewPointAndUnassigned", 0x040D, "\xCA\xD9\xFB", u"\u05BA\uF88D\uF894"},
      {"JapaneseTruncatedLead", 0x0411, "a\x93", u"a\uFFFD"},
      {"KoreanInvalidPair", 0x0412, "\xC7\x20x", u"\uFFFD x"},
      // The UTF-8 signature makes the text UTF-8 whatever the page; without
      // it the page holds.
      {"Utf8WithSignature", 0x0409,
       "\xEF\xBB\xBF"
       "caf\xC3\xA9 \xE2\x82\xAC",
       u"caf\u00E9 \u20AC"},
      {"Utf8WithSignatureInAMultiBytePage", 0x0411, "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
      {"Utf8IllFormedAndBeyondTheBmp", 0,
       "\xEF\xBB\xBF"
       "a\xC3(\xF0\x9F\x98\x80\xED\xA0\x80",
       u"a\uFFFD(\U0001F600\uFFFD\uFFFD\uFFFD"},
      {"Utf8WithoutSignatureIsThePage", 0x0409, "caf\xC3\xA9", u"caf\u00C3\u00A9"},
  };
  for (const Case& c : cases) {
    TQXSourceTextFileStringList list(c.lcid);
    Rtl::TBytesStream stream(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    list.LoadFromStream(stream);
    ASSERT_EQ(list.Count(), 1) << c.name;
    EXPECT_EQ(list[0], c.text) << c.name;
    // Codepage() reports the language's page, not the one used for decoding: it stays 1252 for a
    // signed UTF-8 text under 0x0409, and 0 for language 0, whose bytes decode as 1252.
    EXPECT_EQ(list.Codepage(), static_cast<int32_t>(Wingenok::LCIDToCodePage(c.lcid))) << c.name;
  }
}

TEST(CodePages, ConversionKeepsEveryByteOfSingleBytePages) {
  std::string all;
  // Byte 0 is left out so that a U+0000 in the result can only mean a byte that was not converted.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (uint32_t cp : {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
    const auto text = My_string_functions::ConvertedToWideString(cp, reinterpret_cast<const uint8_t*>(all.data()),
                                                                 static_cast<int64_t>(all.size()));
    EXPECT_EQ(text.size(), all.size()) << cp;
    EXPECT_EQ(text.find(u'\0'), Rtl::String::npos) << cp;
  }
}

TEST(CodePages, ChangingLanguageAppliesToTheNextLoad) {
  const std::string bytes = "\xC0";
  TQXSourceTextFileStringList list(0x0409);
  Rtl::TBytesStream stream(bytes.data(), 1);
  list.LoadFromStream(stream);
  EXPECT_EQ(list[0], u"\u00C0");
  list.SetLanguage(0x0419);
  // Setting the same language again must change nothing.
  list.SetLanguage(0x0419);
  EXPECT_EQ(list.Language(), 0x0419u);
  EXPECT_EQ(list.Codepage(), 1251);
  // The first load consumed the single byte, and loading starts at the stream's position, so the
  // stream is rewound. Byte C0 is À in 1252 and the Cyrillic А in 1251.
  stream.SetPosition(0);
  list.LoadFromStream(stream);
  EXPECT_EQ(list[0], u"\u0410");
}

TEST(CodePages, UnknownCodePageRaises) {
  const uint8_t byte = 'a';
  EXPECT_THROW(My_string_functions::ConvertedToWideString(4242, &byte, 1), Rtl::Exception);
}

}  // namespace
