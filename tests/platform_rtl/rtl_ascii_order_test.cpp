// The ASCII weights that stand in for the collator when names are sorted.
#include <gtest/gtest.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rtl/AsciiOrder.h"
#include "rtl/String.h"

using Rtl::String;

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

int ByWeights(const uint8_t* weights, const String& a, const String& b) {
  std::string ka, kb;
  for (char16_t c : a) ka.push_back(static_cast<char>(weights[c]));
  for (char16_t c : b) kb.push_back(static_cast<char>(weights[c]));
  return Sign(ka.compare(kb));
}

TEST(AsciiWeights, OrderNamesAsTheCollatorDoes) {
  const uint8_t* weights = Rtl::AnsiTextAsciiWeights();
  if (!weights) GTEST_SKIP() << "this locale's collation orders ASCII in its own way; the collator alone is used";
  std::vector<String> names = {u"", u" ", u"a", u"A", u"ab", u"a b", u"a_b", u"a-b", u"a.b", u"a,b", u"a;b", u"a!b",
                               u"a'b", u"a\"b", u"a(b", u"a[b", u"a{b", u"a@b", u"a*b", u"a/b", u"a\\b", u"a&b",
                               u"a#b", u"a%b", u"a`b", u"a^b", u"a+b", u"a<b", u"a=b", u"a|b", u"a~b", u"a$b",
                               u"a0", u"a9", u"a10", u"a1b", u"text 001.txt", u"Text 001.TXT", u"text 01.txt",
                               u"text001.txt", u"z", u"Z", u"~", u"_", u"0", u"9", u"zz", u"zZ", u"b.txt", u"B.txt"};
  // And names drawn from every printable character, short enough to share
  // beginnings often.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> length(0, 4), printable(u' ', u'~');
  for (int i = 0; i < 400; ++i) {
    String name;
    for (int n = length(random); n > 0; --n) name.push_back(static_cast<char16_t>(printable(random)));
    names.push_back(name);
  }
  for (const String& a : names)
    for (const String& b : names)
      ASSERT_EQ(ByWeights(weights, a, b), Sign(Rtl::AnsiCompareText(a, b)))
          << Rtl::ToUtf8(a) << " | " << Rtl::ToUtf8(b);
}

// The fast comparison leans on what the root collation reads as one unit:
// printable ASCII joins a sequence only when a character beyond ASCII follows
// it, or after an internal noncharacter (U+FDD0 to U+FDEF), and no such
// character expands.
TEST(AsciiWeights, RootCollationReadsAsciiAsTheFastComparisonAssumes) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCollator, decltype(&ucol_close)> root(ucol_open("", &status), &ucol_close);
  ASSERT_TRUE(U_SUCCESS(status));
  icu::UnicodeSet contractions, expansions;
  ucol_getContractionsAndExpansions(root.get(), contractions.toUSet(), expansions.toUSet(), true, &status);
  ASSERT_TRUE(U_SUCCESS(status));
  const auto printable = [](UChar c) { return c >= u' ' && c <= u'~'; };
  for (icu::UnicodeSetIterator it(contractions); it.next();) {
    ASSERT_TRUE(it.isString());
    const icu::UnicodeString& s = it.getString();
    std::string shown;
    s.toUTF8String(shown);
    bool ascii = false;
    for (int32_t i = 0; i < s.length(); ++i) ascii = ascii || printable(s.charAt(i));
    if (!ascii) continue;
    if (s.charAt(0) >= 0xFDD0 && s.charAt(0) <= 0xFDEF) {
      EXPECT_EQ(s.length(), 2) << shown;
      continue;
    }
    EXPECT_TRUE(printable(s.charAt(0))) << shown;
    for (int32_t i = 1; i < s.length(); ++i) EXPECT_GE(s.charAt(i), 0x80) << shown;
  }
  for (UChar c = u' '; c <= u'~'; ++c) EXPECT_FALSE(expansions.contains(c)) << static_cast<char>(c);
}

// Names that share beginnings and differ at ASCII, at letters with marks,
// precomposed or not, at other scripts, at the sequences the collation reads
// as one, at surrogates paired and lone, and at characters that expand.
TEST(AsciiWeights, FastComparisonGivesTheCollatorsResult) {
  std::vector<String> pieces = {
      u"a", u"A", u"b", u"l", u"L", u"z", u"0", u"9", u" ", u".", u"-", u"_", u"/", u"~", u"e\u0301",
      u"\u00E9", u"\u00C9", u"\u00DF", u"ss", u"\u00F8", u"\u00E6", u"ae", u"\uFB01", u"\u00B7",
      u"\u0387", u"\u0140", u"\u043B", u"\u03BB", u"\u65E5", u"\u672C", u"\u30C6", u"\u200D",
      u"\uFDD1", u"\uFDD0", u"\U0001F600", u"\u0308", u"\u00A0", u"\u0130", u"i"};
  // Lone surrogates, which no literal may hold.
  pieces.push_back(String(1, char16_t{0xD800}));
  pieces.push_back(String(1, char16_t{0xDC80}));
  std::vector<String> stems = {u"", u"kapitel ", u"Kapitel ", u"\u65E5\u672C ", u"l", u"\uFDD1", u"e"};
  std::mt19937 random(20270102);
  std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1), stem(0, stems.size() - 1);
  std::uniform_int_distribution<int> length(0, 3);
  std::vector<String> names;
  for (int i = 0; i < 700; ++i) {
    String name = stems[stem(random)];
    for (int n = length(random); n > 0; --n) name += pieces[piece(random)];
    names.push_back(name);
  }
  for (const String& a : names)
    for (const String& b : names)
      ASSERT_EQ(Sign(Rtl::AnsiCompareTextFast(a, b)), Sign(Rtl::AnsiCompareText(a, b)))
          << Rtl::ToUtf8(a) << " | " << Rtl::ToUtf8(b);
}

}  // namespace
