/*
 * Loads small, very large and failing inputs into the source text list and checks the lines, flags
 * and offsets that result. A load splits the text at its breaks and fills ParaStarts alongside the
 * lines: entry i is the byte offset just after line i and its break, counted from where the load
 * began and with any mark included. Entries beyond Count() are spare and must be 0, which
 * UsedStarts checks whenever it is called. A list can be loaded repeatedly, and a file that is
 * refused leaves the earlier text in place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "SourceTextBytes.h"
#include "TempDir.h"
#include "YieldHookScope.h"
#include "myFileStringlists.h"
#include "rtl/Exception.h"
#include "rtl/Streams.h"

using myFileStringlists::TQXSourceTextFileStringList;
using SourceTextBytes::Utf16;

namespace {

constexpr uint32_t English = 0x0409;

// Gives the lines as UTF-8 so that tests can compare them with plain literals.
std::vector<std::string> Lines(const TQXSourceTextFileStringList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(Rtl::ToUtf8(list[i]));
  return out;
}

// The entries of the lines, and that every spare entry is 0.
std::vector<int32_t> UsedStarts(const TQXSourceTextFileStringList& list) {
  const auto& t = list.ParaStarts();
  const auto n = static_cast<size_t>(list.Count());
  EXPECT_GE(t.size(), n);
  for (size_t i = n; i < t.size(); ++i) EXPECT_EQ(t[i], 0) << "spare entry " << i;
  // The size check above does not stop the test, so the minimum keeps the range inside a table
  // that turned out too short.
  return {t.begin(), t.begin() + static_cast<std::ptrdiff_t>(std::min(n, t.size()))};
}

void LoadBytes(TQXSourceTextFileStringList& list, const std::string& bytes) {
  Rtl::TBytesStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  list.LoadFromStream(stream);
}

struct SplitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  std::vector<int32_t> starts;
  // Expected true in each row whose text contains a CR, even a lone one, and false where the
  // breaks are line feeds alone.
  bool windowsFormat;
  // True for UTF-16 input; a text with the UTF-8 signature is expected to give false.
  bool unicode;
};

// googletest finds this function by argument lookup and shows the case's name in failure messages
// instead of a dump of the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, LinesTableAndFlags) {
  const SplitCase& c = GetParam();
  TQXSourceTextFileStringList list(English);
  LoadBytes(list, c.bytes);
  EXPECT_EQ(Lines(list), c.lines);
  EXPECT_EQ(UsedStarts(list), c.starts);
  // The table has 300 entries even when the text has no lines at all.
  EXPECT_EQ(list.ParaStarts().size(), 300u);
  EXPECT_EQ(list.WindowsFormat(), c.windowsFormat);
  EXPECT_EQ(list.SaveUnicode, c.unicode);
  // The size counts all the bytes given, including a mark, an odd last byte and whatever follows a
  // NUL that ended the text.
  EXPECT_EQ(list.SizeInBytes(), static_cast<int32_t>(c.bytes.size()));
  // The load must leave no update bracket open.
  EXPECT_EQ(list.UpdateCount(), 0);
}

const std::u16string kCrLfRun = u"ab\r\n\r\ncd";

// CR LF is one break, while LF CR is two, and a break at the very end opens no further line. With
// a mark, ab CR LF ends at 2 + 8 = 10, the empty line at 14 and cd at 18. With the UTF-8
// signature, ab LF ends at 3 + 3 = 6. In Utf16NulEndsText the entry is 2 + 4 = 6, so the NUL
// itself is not counted.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitTest,
    ::testing::Values(
        SplitCase{"Utf16LeCrLfRun", Utf16(kCrLfRun, false), {"ab", "", "cd"}, {10, 14, 18}, true, true},
        SplitCase{"Utf16BeCrLfRun", Utf16(kCrLfRun, true), {"ab", "", "cd"}, {10, 14, 18}, true, true},
        SplitCase{"EightBitCrLfRun", "ab\r\n\r\ncd", {"ab", "", "cd"}, {4, 6, 8}, true, false},
        SplitCase{"LfThenCrIsTwoBreaks", "ab\n\rcd", {"ab", "", "cd"}, {3, 4, 6}, true, false},
        SplitCase{"LoneCrAndLoneLf", "a\rb\nc", {"a", "b", "c"}, {2, 4, 5}, true, false},
        SplitCase{"LfRunWithoutCr", "a\n\n\nb", {"a", "", "", "b"}, {2, 3, 4, 5}, false, false},
        SplitCase{"TrailingCrLfGivesNoEmptyLine", "ab\r\ncd\r\n", {"ab", "cd"}, {4, 8}, true, false},
        SplitCase{"TabAndFormFeedStayInLine", "a\tb\fc\n", {"a\tb\fc"}, {6}, false, false},
        SplitCase{"Utf8SignatureSkippedButCounted", "\xEF\xBB\xBF" "ab\ncd", {"ab", "cd"}, {6, 8}, false, false},
        SplitCase{"LeadingBreaks", "\r\n\nx", {"", "", "x"}, {2, 3, 4}, true, false},
        SplitCase{"Utf16NulEndsText", Utf16(std::u16string(u"ab\0cd", 5), false), {"ab"}, {6}, false, true},
        SplitCase{"Utf16OddLastByteIgnored", Utf16(u"ab", false) + "c", {"ab"}, {6}, false, true},
        SplitCase{"EmptyStream", "", {}, {}, false, false},
        SplitCase{"OneByte", "x", {"x"}, {1}, false, false},
        SplitCase{"MarkAlone", Utf16(u"", false), {}, {}, false, true},
        SplitCase{"MarkAndOneByte", Utf16(u"", true) + "z", {}, {}, false, true},
        SplitCase{"ThreeBytes", "xyz", {"xyz"}, {3}, false, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SourceTextList, TableGrowsInStepsOfHundred) {
  std::string text;
  for (int i = 0; i < 350; ++i) text += "line\r\n";
  TQXSourceTextFileStringList list(English);
  LoadBytes(list, text);
  ASSERT_EQ(list.Count(), 350);
  // 350 lines do not fit the first 300 entries, and one step of 100 more is enough.
  EXPECT_EQ(list.ParaStarts().size(), 400u);
  const auto starts = UsedStarts(list);
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], static_cast<int32_t>(6 * (i + 1)));
}

// The second text is shorter and has neither a mark nor a CR, so a stale third line, table entry
// or flag from the first would show.
TEST(SourceTextList, ReloadReplacesLinesAndTable) {
  TQXSourceTextFileStringList list(English);
  LoadBytes(list, Utf16(u"one\r\ntwo\r\nthree", false));
  LoadBytes(list, "x\ny");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(UsedStarts(list), (std::vector<int32_t>{2, 3}));
  EXPECT_FALSE(list.SaveUnicode);
  EXPECT_FALSE(list.WindowsFormat());
}

TEST(SourceTextList, ReadsFromTheStreamPosition) {
  const std::string bytes = "skipped" + Utf16(u"ab\ncd", false);
  Rtl::TBytesStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Skips the seven bytes of "skipped". The mark is looked for at this position and offsets count
  // from it: 2 + 6 gives 8 for the first line, and 4 more give 12.
  stream.SetPosition(7);
  TQXSourceTextFileStringList list(English);
  list.LoadFromStream(stream);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"ab", "cd"}));
  EXPECT_EQ(UsedStarts(list), (std::vector<int32_t>{8, 12}));
  EXPECT_EQ(list.SizeInBytes(), static_cast<int32_t>(bytes.size() - 7));
}

// The match is case-sensitive and looks at the last extension alone. The same list is reused, so
// each load has to set the flag anew in either direction.
TEST(SourceTextList, LoadFromFileSetsEncryptedByExactExtension) {
  QxTest::TempDir dir;
  TQXSourceTextFileStringList list(English);
  list.LoadFromFile(dir.Write("plain.txt", "a\r\nb"));
  EXPECT_FALSE(list.Encrypted());
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b"}));
  list.LoadFromFile(dir.Write("upper.QXencrypted", "a"));
  EXPECT_TRUE(list.Encrypted());
  list.LoadFromFile(dir.Write("lower.qxencrypted", "a"));
  EXPECT_FALSE(list.Encrypted());
  list.LoadFromFile(dir.Write("dotted.QXencrypted.txt", "a"));
  EXPECT_FALSE(list.Encrypted());
}

// What cannot be a text is refused at once, naming the file and the reason,
// and the text loaded before stays: a FIFO without a writer would otherwise
// wait for ever, /dev/zero has no end, and 2 GiB do not fit a text's offsets.
TEST(SourceTextList, WhatIsNotARegularFileIsRefusedAtOnce) {
  QxTest::TempDir dir;
  const std::string fifo = Rtl::ToUtf8(dir.File("pipe"));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = Rtl::ToUtf8(dir.Write("huge.txt", "a"));
  // 2^31 bytes is one more than the largest int32_t, the type that holds the offsets.
  ASSERT_EQ(::truncate(huge.c_str(), int64_t{1} << 31), 0);  // sparse: no disk taken
  const struct {
    std::string name, reason;
  } cases[] = {{Rtl::ToUtf8(dir.File("absent.txt")), "No such file or directory"},
               {Rtl::ToUtf8(dir.Path()), "Is a directory"},
               {fifo, "not a regular file"},
               {"/dev/zero", "not a regular file"},
               {huge, "File too large"}};
  TQXSourceTextFileStringList list(English);
  // Gives the list a text that each refused load below must leave untouched.
  list.LoadFromFile(dir.Write("before.txt", "kept"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      list.LoadFromFile(Rtl::FromUtf8(c.name));
      ADD_FAILURE() << "loaded";
    } catch (const Rtl::EFOpenError& e) {
      EXPECT_EQ(Rtl::ToUtf8(e.Message()), "Cannot open file \"" + c.name + "\": " + c.reason);
    }
    EXPECT_EQ(Lines(list), std::vector<std::string>{"kept"});
  }
}

// Claims more bytes than it delivers.
class TShortStream : public Rtl::TBytesStream {
public:
  using TBytesStream::TBytesStream;
  // For "abc" this claims 13 bytes where 3 can be read, so a reader that trusts Size() runs out of
  // data partway.
  int64_t Size() override { return TBytesStream::Size() + 10; }
};

TEST(SourceTextList, FailingStreamRaisesAndClosesTheUpdateBracket) {
  // Covers both the 8-bit and the UTF-16 form, since each must raise and still bring the update
  // count back to 0.
  for (const std::string& bytes : {std::string("abc"), Utf16(u"abc", false)}) {
    TShortStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    TQXSourceTextFileStringList list(English);
    EXPECT_THROW(list.LoadFromStream(stream), Rtl::EReadError);
    EXPECT_EQ(list.UpdateCount(), 0);
  }
}

TEST(SourceTextList, YieldsOncePerBreakAndReportsProgressPerLine) {
  int yields = 0;
  const QxTest::YieldHookScope hook([&] { ++yields; });
  std::vector<int32_t> progress;
  TQXSourceTextFileStringList list(English);
  list.SetProgressProc([&](int32_t percent) { progress.push_back(percent); });
  LoadBytes(list, "aaaa\r\n\r\nbbbb\ncc");  // 15 bytes; lines end at 6, 8, 13, 15
  EXPECT_EQ(yields, 4);
  // Four lines yield four times, the last of them ended by the end of the text. Progress has three
  // values, 53, 86 and 100, and none for the first line, which would be 40.
  EXPECT_EQ(progress, (std::vector<int32_t>{8 * 100 / 15, 13 * 100 / 15, 100}));
}

}  // namespace

namespace {

// Long texts are read in blocks of 2^18 units; breaks and lines that straddle
// block boundaries must split exactly as within a block.
TEST(SourceTextList, BreaksAndLinesAcrossReadBlocks) {
  constexpr size_t B = size_t{1} << 18;
  // CR LF across the first boundary, a line across the second, LF then CR
  // across the third.
  const std::string text = std::string(B - 1, 'a') + "\r\n" + std::string(B, 'b') + "\r\n" +
                           std::string(B - 4, 'c') + "\n\r" + "d";
  const std::vector<std::string> lines = {std::string(B - 1, 'a'), std::string(B, 'b'), std::string(B - 4, 'c'),
                                          "", "d"};
  // In units: the first line is B - 1 letters and CR LF, so B + 1; the second adds B + 2, giving
  // 2B + 3; the third adds B - 3, giving 3B. The CR then stands alone at unit 3B, just past the
  // boundary, and ends an empty line.
  const std::vector<int64_t> unitStarts = {B + 1, 2 * B + 3, 3 * B, 3 * B + 1, 3 * B + 2};
  struct Form {
    const char* name;
    std::string bytes;
    bool unicode;
  };
  const std::u16string wide(text.begin(), text.end());
  for (const Form& form : {Form{"8-bit", text, false}, Form{"UTF-16LE", Utf16(wide, false), true},
                           Form{"UTF-16BE", Utf16(wide, true), true}}) {
    TQXSourceTextFileStringList list(English);
    LoadBytes(list, form.bytes);
    // Compared as a bool so that a failure does not print lines of a quarter of a million
    // characters.
    EXPECT_EQ(Lines(list) == lines, true) << form.name;
    std::vector<int32_t> starts;
    // UTF-16 takes two bytes for each unit plus two for the mark, so unit 3B becomes byte 6B + 2.
    for (int64_t u : unitStarts) starts.push_back(static_cast<int32_t>(form.unicode ? 2 * u + 2 : u));
    EXPECT_EQ(UsedStarts(list), starts) << form.name;
    EXPECT_TRUE(list.WindowsFormat());
  }
}

// With sorting on, lines go to their sorted places instead of the end, and none may be lost. The
// line table is not checked here.
TEST(SourceTextList, SortedListStillGetsEveryLine) {
  TQXSourceTextFileStringList list(English);
  list.SetSorted(true);
  list.SetDuplicates(Rtl::TDuplicates::dupAccept);
  LoadBytes(list, "b\na\nc");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace

namespace {

// Texts of many megabytes are held otherwise than small ones: the same
// lines, table and positions, up to the last unit.
TEST(SourceTextList, LargeTextsLoadAsSmallOnes) {
  std::u16string text;
  int32_t lines = 0;
  while (text.size() < 6'000'000) text += u"line " + Rtl::IntToStr(lines++) + u" \u00E9t\u00E9\r\n";
  text += u"last";
  std::string ansi;
  // Keeping the low byte is a correct 1252 encoding for this text: é is U+00E9 and byte E9, and
  // the rest is ASCII.
  for (char16_t u : text) ansi.push_back(static_cast<char>(u));
  const struct {
    const char* name;
    std::string bytes;
    int32_t unitBytes;
  } cases[] = {{"EightBit", ansi, 1}, {"Utf16", Utf16(text, false), 2}, {"Utf16BigEndian", Utf16(text, true), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQXSourceTextFileStringList list(English);
    LoadBytes(list, c.bytes);
    // The counter covers the lines ended by CR LF; the closing "last" has no break and makes one
    // more.
    ASSERT_EQ(list.Count(), lines + 1);
    EXPECT_EQ(list[0], u"line 0 \u00E9t\u00E9");
    EXPECT_EQ(list[lines - 1], u"line " + Rtl::IntToStr(lines - 1) + u" \u00E9t\u00E9");
    EXPECT_EQ(list[lines], u"last");
    const auto& t = list.ParaStarts();
    EXPECT_EQ(t[static_cast<size_t>(lines)], static_cast<int32_t>(c.bytes.size()));
    // The entry before the final one lies four units earlier, the length of "last".
    EXPECT_EQ(t[static_cast<size_t>(lines - 1)], static_cast<int32_t>(c.bytes.size()) - 4 * c.unitBytes);
    // Text() puts a CR LF after the last line too, hence two units more than were loaded.
    EXPECT_EQ(list.Text().size(), text.size() + 2);
    // The last unit: every CR LF before it is one position.
    EXPECT_EQ(list.RichedCharacterPosition(static_cast<int32_t>(c.bytes.size()) - c.unitBytes),
              static_cast<int32_t>(text.size()) - 1 - lines);
  }
}

}  // namespace
