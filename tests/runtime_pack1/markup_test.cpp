/*
 * Tests text helpers that work on UTF-16 strings, together with a small list of integer pairs. The
 * scanner tests fix how opening and closing marks are paired and how far apart they count as
 * being; the WithoutMarkup table then shows the text left after removal under a given span limit.
 * Positions are zero-based code unit indexes, whereas distances count a CR LF pair as one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "My_string_functions.h"
#include "RowName.h"
#include "Useful_classes.h"
#include "rtl/Exception.h"

using My_string_functions::TMarkupScanner;
using My_string_functions::WithoutMarkup;
using My_string_functions::WindowsStringToUnixString;

TEST(WindowsStringToUnixString, TurnsOnlyCrLfPairsIntoLf) {
  EXPECT_EQ(WindowsStringToUnixString(u"a\r\nb\r\n\r\nc"), u"a\nb\n\nc");
  // A lone CR stays, and so does LF followed by CR, because only CR directly before LF makes a
  // pair.
  EXPECT_EQ(WindowsStringToUnixString(u"a\rb\n\r"), u"a\rb\n\r");
  EXPECT_EQ(WindowsStringToUnixString(u"\r\n"), u"\n");
  EXPECT_EQ(WindowsStringToUnixString(u""), u"");
}

TEST(MarkupScanner, EachOpeningMeetsTheFirstClosingAfterIt) {
  TMarkupScanner scanner(u"<a <b> c> <", u'<', u'>');
  std::vector<std::pair<int32_t, int32_t>> found;
  int32_t on = 0, off = 0;
  while (scanner.Next(on, off)) found.emplace_back(on, off);
  // Both openings, at 0 and 3, share the closing at 5, and the one at 8 is never used. The last
  // opening has no closing after it, which Next reports as -1 while still returning true.
  const std::vector<std::pair<int32_t, int32_t>> expected{{0, 5}, {3, 5}, {10, -1}};
  EXPECT_EQ(found, expected);
}

TEST(MarkupScanner, DistanceCountsCrLfOnce) {
  TMarkupScanner scanner(u"<a\r\nb>", u'<', u'>');
  int32_t on = 0, off = 0;
  ASSERT_TRUE(scanner.Next(on, off));
  EXPECT_EQ(off, 5);
  // The marks are at 0 and 5, five units apart, but the CR LF between them counts once, giving 4.
  EXPECT_EQ(scanner.Distance(), 4);
}

struct WithoutMarkupCase {
  const char* name;
  std::u16string text;
  // Largest distance from opening to closing that is still removed. With a span of 3, "<ab>" at
  // distance 3 goes and "<abc>" at distance 4 stays.
  int32_t span;
  std::u16string expected;
};

class WithoutMarkupTest : public testing::TestWithParam<WithoutMarkupCase> {};

// Stretches may overlap: in "<a <b> tail" both openings end at the same closing, and the text is
// removed once, leaving " tail".
TEST_P(WithoutMarkupTest, RemovesTheStretchesGreyingWouldColour) {
  const auto& c = GetParam();
  EXPECT_EQ(WithoutMarkup(c.text, u'<', u'>', c.span), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutMarkupTest,
                         testing::Values(WithoutMarkupCase{"Tags", u"<b>x</b>", 500, u"x"},
                                         WithoutMarkupCase{"OpeningInsideATag", u"<a <b> tail", 500, u" tail"},
                                         WithoutMarkupCase{"TagLongerThanTheSpan", u"<ab> <abc>", 3, u" <abc>"},
                                         WithoutMarkupCase{"UnclosedOpening", u"a < b", 500, u"a < b"},
                                         WithoutMarkupCase{"ClosingBeforeOpening", u"x > y <z", 500, u"x > y <z"},
                                         // A CR LF inside a tag counts as one character of the span.
                                         WithoutMarkupCase{"CrLfInsideATag", u"<a\r\nb>c", 4, u"c"},
                                         WithoutMarkupCase{"TagBetweenLineBreaks", u"line\r\n<p>\r\n", 500,
                                                           u"line\r\n\r\n"},
                                         WithoutMarkupCase{"EmptyText", u"", 500, u""}),
                         QxTest::RowName());

TEST(WithoutMarkup, ManyUnclosedOpeningsStayLinear) {
  // 200,000 openings and no closing: a search to the end for each would take
  // minutes; a single pass takes milliseconds.
  std::u16string text(200000, u'<');
  EXPECT_EQ(WithoutMarkup(text, u'<', u'>', 500), text);
}

TEST(TDoubleLongIntList, KeepsPairsInOrderAndRejectsBadIndexes) {
  Useful_classes::TDoubleLongIntList list;
  EXPECT_EQ(list.Count(), 0);
  // Add returns the index of the new pair, starting at 0, and GetADouble takes that index.
  EXPECT_EQ(list.Add(5, 3), 0);
  EXPECT_EQ(list.Add(-1, 0), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetADouble(0).first, 5);
  EXPECT_EQ(list.GetADouble(0).second, 3);
  EXPECT_EQ(list.GetADouble(1).first, -1);
  // With two pairs the valid indexes are 0 and 1, so 2 is the first one past the end.
  EXPECT_THROW(list.GetADouble(2), Rtl::Exception);
  EXPECT_THROW(list.GetADouble(-1), Rtl::Exception);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}
