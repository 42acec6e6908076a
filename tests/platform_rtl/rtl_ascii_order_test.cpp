// The ASCII weights that stand in for the collator when names are sorted.
#include <gtest/gtest.h>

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

}  // namespace
