/*
 * Checks the Rtl text helpers on literal input: UTF-8 conversion, parts of path names, comparison,
 * file masks and the string list. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "rtl/Masks.h"
#include "rtl/Paths.h"
#include "rtl/String.h"
#include "rtl/Exception.h"
#include "rtl/StringList.h"

using namespace Rtl;

TEST(Utf8, RoundTripsValidTextAndInvalidBytes) {
  const std::string cases[] = {"plain", "caf\xC3\xA9", "\xF0\x9F\x98\x80 emoji", "bad \xFF\xFE byte", "cut \xE2\x82",
                               ""};
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(FromUtf8(c)), c) << c;
  // A byte that is not valid UTF-8 becomes the lone surrogate 0xDC00 plus the byte, here 0xDCFF,
  // which lets ToUtf8 restore the very same byte.
  EXPECT_EQ(FromUtf8("\xFF"), String(1, char16_t(0xDCFF)));
  EXPECT_EQ(FromUtf8("\xC3\xA9"), u"\u00E9");
}

TEST(Paths, PartsOfNames) {
  // The dot belongs to a folder name, so it starts no extension.
  EXPECT_EQ(ExtractFileExt(u"/a.b/c"), u"");
  EXPECT_EQ(ExtractFileExt(u"/a/c.tar.gz"), u".gz");
  EXPECT_EQ(ExtractFileName(u"/a/b.txt"), u"b.txt");
  EXPECT_EQ(ExtractFilePath(u"/a/b.txt"), u"/a/");
  EXPECT_EQ(ExtractFileDir(u"/a/b.txt"), u"/a");
  // The root keeps its slash, since an empty result would no longer name a folder.
  EXPECT_EQ(ExtractFileDir(u"/b.txt"), u"/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a"), u"/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a/"), u"/a/");
  EXPECT_EQ(ExtractFileNameAnyDelimiter(u"C:\\data\\x.txt"), u"x.txt");
}

TEST(Compare, LocaleAwareCaseInsensitive) {
  EXPECT_TRUE(AnsiSameText(u"\u00C9t\u00E9", u"\u00E9T\u00C9"));
  EXPECT_LT(AnsiCompareText(u"a", u"B"), 0);
  EXPECT_LT(AnsiCompareText(u"B", u"c"), 0);
  EXPECT_TRUE(SameText(u"ABC", u"abc"));
  // Upper-casing can lengthen a text: six characters become seven here.
  EXPECT_EQ(AnsiUpperCase(u"stra\u00DFe"), u"STRASSE");
  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(Pos(u"lo", u"hello"), 4);
  EXPECT_EQ(Pos(u"x", u"hello"), 0);
}

struct MaskCase {
  const char16_t* name;
  const char16_t* mask;
  bool matches;
};

TEST(Masks, WindowsRules) {
  // "*.*" and "abc.*" also match names without a dot, case is ignored, and "?" takes exactly one
  // character, so "a12.txt" fails "a?.txt". A semicolon separates alternatives, a space after it
  // is skipped, and an empty mask matches nothing.
  const MaskCase cases[] = {
      {u"README", u"*.*", true},       {u"a.TXT", u"*.txt", true},     {u"a.txt", u"*.TXT", true},
      {u"a.txt", u"*.htm;*.txt", true}, {u"a.html", u"*.htm", false},   {u"a1.txt", u"a?.txt", true},
      {u"a12.txt", u"a?.txt", false},  {u"abc", u"abc.*", true},       {u"x.doc", u"*.htm; *.txt", false},
      {u"x.txt", u"*.htm; *.txt", true}, {u"anything", u"", false},     {u"aXbXc", u"a*b*c", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << ToUtf8(c.name) << " ~ " << ToUtf8(c.mask);
}

TEST(StringList, SortedWithDuplicatesAndLocaleOrder) {
  TStringList l;
  l.SetSorted(true);
  for (auto s : {u"c", u"B", u"a", u"b"}) l.Add(s);
  ASSERT_EQ(l.Count(), 3);  // "b" is a duplicate of "B" without regard to case
  EXPECT_EQ(l[0], u"a");
  EXPECT_EQ(l[1], u"B");
  EXPECT_EQ(l[2], u"c");
  EXPECT_EQ(l.IndexOf(u"C"), 2);
  l.SetDuplicates(TDuplicates::dupError);
  EXPECT_THROW(l.Add(u"A"), EStringListError);
  // The refused add left three entries, so accepting "A" beside "a" now gives four.
  l.SetDuplicates(TDuplicates::dupAccept);
  l.Add(u"A");
  EXPECT_EQ(l.Count(), 4);
}

TEST(StringList, TextSplitsEveryLineBreakAndJoinsWithCrLf) {
  TStringList l;
  l.SetText(u"one\r\ntwo\rthree\nfour");
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l[2], u"three");
  EXPECT_EQ(l.Text(), u"one\r\ntwo\r\nthree\r\nfour\r\n");
  int changes = 0;
  l.OnChange = [&](TStrings&) { ++changes; };
  // Both adds fall inside the bracket, so they are announced together, once, when it closes.
  l.BeginUpdate();
  l.Add(u"x");
  l.Add(u"y");
  l.EndUpdate();
  EXPECT_EQ(changes, 1);
}
