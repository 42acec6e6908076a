// Contents comparison of TFileComparer: blocks and progress, the
// line-break-blind pass, large and empty files, files changing meanwhile.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Bare_assemb.h"
#include "MessageBoxRecorder.h"
#include "TempDir.h"
#include "YieldHookScope.h"
#include "file_comparer.h"

namespace {

using file_comparer::TFileComparer;

constexpr int64_t B = TFileComparer::BlockSize;
const float kJustBelow100 = std::nextafter(100.0f, 0.0f);

// Deterministic bytes that do not repeat with the block size.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 12345;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// A file of `size` zero bytes that takes no disk space, with some bytes set.
Rtl::String SparseFile(const QxTest::TempDir& dir, const std::string& name, int64_t size,
                       std::vector<std::pair<int64_t, char>> bytes = {}) {
  const Rtl::String file = dir.Write(name, "");
  std::filesystem::resize_file(Rtl::ToPath(file), static_cast<uintmax_t>(size));
  std::fstream out(Rtl::ToPath(file), std::ios::binary | std::ios::in | std::ios::out);
  for (auto [at, value] : bytes) {
    out.seekp(at);
    out.put(value);
  }
  return file;
}

class ComparerContents : public ::testing::Test {
protected:
  ComparerContents() : comparer(nullptr) { comparer.SetSilentComparison(true); }
  float Compare(const Rtl::String& a, const Rtl::String& b, bool ignoreCRLF) {
    comparer.SetFile1(a);
    comparer.SetFile2(b);
    return comparer.PercentMatching(ignoreCRLF);
  }
  QxTest::TempDir dir;
  TFileComparer comparer;
};

TEST(HowFarEqualContentsA, CountsFromTheFirstDifferenceToTheEnd) {
  struct Case {
    int64_t n;
    int64_t differAt;  // -1: equal
  } cases[] = {{0, -1}, {1, -1}, {1000, -1}, {1000, 0}, {1000, 999}, {1000, 63}, {1000, 64}, {1000, 960}, {130, 129}};
  for (const Case& c : cases) {
    std::string a = Pattern(static_cast<size_t>(c.n));
    std::string b = a;
    if (c.differAt >= 0) b[static_cast<size_t>(c.differAt)] ^= 0x40;
    const int64_t expected = c.differAt < 0 ? 0 : c.n - c.differAt;
    EXPECT_EQ(Bare_assemb::HowFarEqualContentsA(b.data(), a.data(), c.n), expected) << c.n << " at " << c.differAt;
  }
}

// Progress is the share of File2 compared before each block, rounded halves
// to even; a turn with nothing left to read yields but fires no event.
TEST_F(ComparerContents, ReportsProgressPerBlockMeasuredAgainstFile2) {
  struct Case {
    size_t size1, size2;
    std::vector<int32_t> progress;
    int yields;
  } cases[] = {
      {250000, 250000, {0, 41, 82}, 3},
      {204800, 204800, {0, 50}, 3},
      {819200, 819200, {0, 12, 25, 38, 50, 62, 75, 88}, 9},
      {250000, 819200, {0, 12, 25}, 3},  // File1 is the smaller file and a prefix of File2
  };
  const std::string data = Pattern(819200);
  for (const Case& c : cases) {
    const auto a = dir.Write("a", data.substr(0, c.size1));
    const auto b = dir.Write("b", data.substr(0, c.size2));
    std::vector<int32_t> seen;
    int yields = 0;
    QxTest::YieldHookScope hook([&] { ++yields; });
    comparer.OnCheckProgress = [&](int32_t percent) { seen.push_back(percent); };
    EXPECT_EQ(Compare(a, b, false), 100.0f) << c.size1 << "/" << c.size2;
    EXPECT_EQ(seen, c.progress) << c.size1 << "/" << c.size2;
    EXPECT_EQ(yields, c.yields) << c.size1 << "/" << c.size2;
    EXPECT_TRUE(comparer.ContentsMatch());
    EXPECT_EQ(comparer.SizesMatch(), c.size1 == c.size2);
    EXPECT_FALSE(comparer.CRLFs_were_ignored);
  }
}

TEST_F(ComparerContents, StopsReadingAtTheFirstDifferingBlock) {
  std::string data = Pattern(250000);
  const auto a = dir.Write("a", data);
  data[static_cast<size_t>(B + 400)] ^= 1;  // in block 1
  const auto b = dir.Write("b", data);
  std::vector<int32_t> seen;
  comparer.OnCheckProgress = [&](int32_t percent) { seen.push_back(percent); };
  // Block 0 and the 400 bytes before the difference match.
  const double expected = (B + 400) * 100.0 / 250000;
  EXPECT_NEAR(Compare(a, b, false), expected, 1e-4);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 41}));
  EXPECT_FALSE(comparer.ContentsMatch());
  EXPECT_TRUE(comparer.SizesMatch());
}

TEST_F(ComparerContents, FirstByteDifferenceGivesZeroInBothPasses) {
  const auto a = dir.Write("a", "Xbc\r\ndef");
  const auto b = dir.Write("b", "Ybc\r\ndef");
  EXPECT_EQ(Compare(a, b, false), 0.0f);
  EXPECT_FALSE(comparer.CRLFs_were_ignored);
  EXPECT_EQ(Compare(a, b, true), 0.0f);
  EXPECT_TRUE(comparer.CRLFs_were_ignored);
  EXPECT_FALSE(comparer.ContentsMatch());
}

TEST_F(ComparerContents, LargeFilesDifferingFromTheFirstBlock) {
  const auto a = SparseFile(dir, "a", 30000000, {{10, 'a'}});
  const auto b = SparseFile(dir, "b", 30000000, {{10, 'b'}});
  const float result = Compare(a, b, false);
  EXPECT_GE(result, 0.0f);
  EXPECT_LT(result, 100.0f);
  EXPECT_FALSE(comparer.ContentsMatch());
}

TEST_F(ComparerContents, PrefixOfTheOtherFileMatchesFully) {
  const auto a = dir.Write("a", "abc");
  const auto b = dir.Write("b", "abcdef");
  EXPECT_EQ(Compare(a, b, false), 100.0f);
  EXPECT_TRUE(comparer.ContentsMatch());
  EXPECT_FALSE(comparer.SizesMatch());
  EXPECT_EQ(Compare(b, a, false), 100.0f);
}

TEST_F(ComparerContents, CrLfAgainstLfMatchesOnlyWithTheSecondPass) {
  const std::string lines[] = {"Ergo, hic est", "\"quod erat\"", "", "demonstrandum."};
  std::string crlf, lf;
  for (const auto& l : lines) {
    crlf += l + "\r\n";
    lf += l + "\n";
  }
  const auto a = dir.Write("crlf.txt", crlf);
  const auto b = dir.Write("lf.txt", lf);

  EXPECT_LT(Compare(a, b, false), 100.0f);
  EXPECT_FALSE(comparer.ContentsMatch());
  EXPECT_FALSE(comparer.CRLFs_were_ignored);

  comparer.SetFile1(a);
  comparer.SetFile2(b);
  EXPECT_EQ(comparer.PercentMatching(), 100.0f);  // ignores line breaks by default
  EXPECT_TRUE(comparer.ContentsMatch());
  EXPECT_FALSE(comparer.SizesMatch());
  EXPECT_TRUE(comparer.CRLFs_were_ignored);
  EXPECT_EQ(Compare(b, a, true), 100.0f);
}

// A difference is measured at its position in the smaller file, so its share
// of M stays below 100 whichever file holds the extra line breaks.
TEST_F(ComparerContents, LineBreakBlindPassMeasuresTheDifferenceInTheSmallerFile) {
  struct Case {
    std::string file1, file2;
    float blocks, blind;
  } cases[] = {
      {"ab\ncX", "ab\r\ncYZZ", 40.0f, 80.0f},            // File1 smaller: its position 4 of 5
      {"ab\r\ncYZZ", "ab\ncX", 40.0f, 80.0f},            // File2 smaller: its position 4 of 5
      {std::string(1000, '\r') + "x", "y", 0.0f, 0.0f},  // the first real bytes differ
      {"\r\n\r\nabcdefgh\r\nXY", "abcdefgh\nZ", 0.0f, 90.0f},
  };
  for (const Case& c : cases) {
    const auto a = dir.Write("a", c.file1);
    const auto b = dir.Write("b", c.file2);
    EXPECT_FLOAT_EQ(Compare(a, b, false), c.blocks) << c.file1;
    EXPECT_FLOAT_EQ(Compare(a, b, true), c.blind) << c.file1;
    EXPECT_FALSE(comparer.ContentsMatch());
  }
}

// In single precision 100 - 100/M rounds to 100 for M above 2^24 or so: a
// single differing byte must still keep the result below a match.
TEST_F(ComparerContents, LastByteDifferenceOfALargeFileIsNotAMatch) {
  const int64_t size = 40000000;
  const auto a = SparseFile(dir, "a", size, {{size - 1, 'y'}});
  const auto b = SparseFile(dir, "b", size, {{size - 1, 'z'}});
  for (bool ignoreCRLF : {false, true}) {
    const float result = Compare(a, b, ignoreCRLF);
    EXPECT_EQ(result, kJustBelow100) << ignoreCRLF;
    EXPECT_FALSE(comparer.ContentsMatch()) << ignoreCRLF;
  }
}

TEST_F(ComparerContents, FilesOfTwoGibibytesAndMoreUseTheirFullSize) {
  const int64_t size = (int64_t{1} << 31) + 1000;
  const int64_t differAt = 2 * B + 7;  // in block 2: three blocks read
  const auto a = SparseFile(dir, "a", size);
  const auto b = SparseFile(dir, "b", size, {{differAt, 'q'}});
  std::vector<int32_t> seen;
  comparer.OnCheckProgress = [&](int32_t percent) { seen.push_back(percent); };
  const double expected = static_cast<double>(differAt) * 100.0 / static_cast<double>(size);
  EXPECT_NEAR(Compare(a, b, false), expected, 1e-5);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_TRUE(comparer.SizesMatch());
  EXPECT_FALSE(comparer.ContentsMatch());
}

TEST_F(ComparerContents, EmptyFiles) {
  const auto empty1 = dir.Write("e1", "");
  const auto empty2 = dir.Write("e2", "");
  const auto some = dir.Write("s", "some text\r\n");
  const auto lineBreaks = dir.Write("lb", "\r\n");
  struct Case {
    Rtl::String file1, file2;
    float exact, blind;
  } cases[] = {{empty1, empty2, 100.0f, 100.0f},
               {empty1, some, 0.0f, 0.0f},
               {some, empty2, 0.0f, 0.0f},
               // Only line breaks against nothing: no difference once they are left out.
               {lineBreaks, empty1, 0.0f, 100.0f}};
  for (const Case& c : cases)
    for (bool ignoreCRLF : {false, true}) {
      const float expected = ignoreCRLF ? c.blind : c.exact;
      EXPECT_EQ(Compare(c.file1, c.file2, ignoreCRLF), expected) << Rtl::ToUtf8(c.file1) << ignoreCRLF;
      EXPECT_EQ(comparer.ContentsMatch(), expected == 100.0f);
    }
}

// ContentsMatch holds for a file that begins with the other (the share of
// the smaller file); BothEndedTogether only for files equal to their ends.
TEST_F(ComparerContents, BothEndedTogetherOnlyForFilesEqualToTheirEnds) {
  const int64_t big = 3 * B + 11;
  struct Case {
    const char* what;
    Rtl::String file1, file2;
    bool exact, blind;  // BothEndedTogether without and with the second pass
  } cases[] = {
      {"same bytes", dir.Write("s1", "same\r\n"), dir.Write("s2", "same\r\n"), true, true},
      {"CR LF against LF", dir.Write("c1", "a\r\nb\r\n"), dir.Write("c2", "a\nb\n"), false, true},
      {"a final line break more", dir.Write("f1", "abc"), dir.Write("f2", "abc\n"), false, true},
      {"line breaks against nothing", dir.Write("n1", "\r\n\r\n"), dir.Write("n2", ""), false, true},
      {"a prefix", dir.Write("p1", "abc"), dir.Write("p2", "abcdef"), false, false},
      {"a line break against a letter", dir.Write("l1", "abc\n"), dir.Write("l2", "abcX"), false, false},
      {"line breaks against more text", dir.Write("m1", "hello world\n\n\n\n"),
       dir.Write("m2", "hello world\nrm -rf /"), false, false},
      {"last byte 00 against ff", SparseFile(dir, "z1", big), SparseFile(dir, "z2", big, {{big - 1, '\xff'}}), false,
       false},
  };
  for (const Case& c : cases)
    for (bool ignoreCRLF : {false, true}) {
      for (const auto& [a, b] : {std::pair{c.file1, c.file2}, std::pair{c.file2, c.file1}}) {
        const float result = Compare(a, b, ignoreCRLF);
        const bool expected = ignoreCRLF ? c.blind : c.exact;
        EXPECT_EQ(comparer.BothEndedTogether(), expected) << c.what << " ignoreCRLF " << ignoreCRLF;
        if (expected) {
          EXPECT_EQ(result, 100.0f) << c.what;
          EXPECT_TRUE(comparer.ContentsMatch()) << c.what;
        }
      }
    }
}

// Stop from the yield hook ends the comparison in either pass: 0, no match,
// no verdict box.
TEST_F(ComparerContents, StopFromTheYieldHookEndsEitherPass) {
  const int64_t size = 10 * B;
  const auto a = SparseFile(dir, "a", size, {{size - 1, 'x'}});
  const auto b = SparseFile(dir, "b", size, {{size - 1, 'y'}});
  comparer.SetSilentComparison(false);
  QxTest::MessageBoxRecorder boxes({}, Rtl::TModalResult::mrOk);
  // The block pass yields 11 times here; the second pass after that.
  for (int stopAt : {2, 12}) {
    int yields = 0;
    QxTest::YieldHookScope hook([&] {
      if (++yields == stopAt) comparer.Stop();
    });
    EXPECT_EQ(Compare(a, b, true), 0.0f) << stopAt;
    EXPECT_TRUE(comparer.Stopped());
    EXPECT_FALSE(comparer.ContentsMatch());
    EXPECT_FALSE(comparer.BothEndedTogether());
    EXPECT_LE(yields, stopAt + 1);
  }
  EXPECT_TRUE(boxes.requests.empty());
  Compare(a, b, true);
  EXPECT_FALSE(comparer.Stopped());
  EXPECT_EQ(boxes.requests.size(), 1u);
}

// The holes of sparse files read as zero bytes, which the line-break-blind
// pass skips: it reads the data around them only, so that a comparison with
// a file of many gibibytes of holes takes no longer than one of its data.
TEST_F(ComparerContents, TheBlindPassSkipsTheHolesOfSparseFiles) {
  const int64_t hole = int64_t{16} << 30;
  const auto abc = dir.Write("abc", "abc");
  struct Case {
    const char* name;
    Rtl::String file1, file2;
    float blind;
    bool endedTogether;
  } cases[] = {
      {"trailing hole", SparseFile(dir, "abc+hole", 3 + hole, {{0, 'a'}, {1, 'b'}, {2, 'c'}}), abc, 100.0f, true},
      {"trailing hole second", abc, SparseFile(dir, "abc+hole 2", 3 + hole, {{0, 'a'}, {1, 'b'}, {2, 'c'}}), 100.0f,
       true},
      {"hole inside", SparseFile(dir, "ab+hole+c", 3 + hole, {{0, 'a'}, {1, 'b'}, {2 + hole, 'c'}}), abc, 100.0f, true},
      {"leading hole", SparseFile(dir, "hole+abc", 3 + hole, {{hole, 'a'}, {hole + 1, 'b'}, {hole + 2, 'c'}}),
       dir.Write("crlf+abc", "\r\nabc"), 100.0f, true},
      // Measured in the smaller file, at its third byte.
      {"difference after the hole", SparseFile(dir, "ab+hole+x", 3 + hole, {{0, 'a'}, {1, 'b'}, {2 + hole, 'x'}}), abc,
       200.0f / 3.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int yields = 0;
    const QxTest::YieldHookScope hook([&] { ++yields; });
    EXPECT_FLOAT_EQ(Compare(c.file1, c.file2, true), c.blind);
    EXPECT_EQ(comparer.BothEndedTogether(), c.endedTogether);
    EXPECT_FALSE(comparer.SizesMatch());
    // Reading the hole would yield once per mebibyte buffer: 16,384 times.
    EXPECT_LT(yields, 20);
  }
}

// A file that shrinks between blocks: what it no longer holds does not match,
// and nothing is read past its end. A file that grows: only M bytes count.
TEST_F(ComparerContents, FilesChangingSizeDuringTheComparison) {
  const std::string data = Pattern(250000);
  struct Case {
    const char* what;
    std::function<void(const Rtl::String& a, const Rtl::String& b)> change;
    float expected;
  } cases[] = {
      {"File1 shrinks",
       [](const Rtl::String& a, const Rtl::String&) { std::filesystem::resize_file(Rtl::ToPath(a), 150000); }, 60.0f},
      {"File2 emptied",
       [](const Rtl::String&, const Rtl::String& b) { std::filesystem::resize_file(Rtl::ToPath(b), 0); },
       static_cast<float>(B * 100.0 / 250000)},
      {"File2 grows",
       [](const Rtl::String&, const Rtl::String& b) {
         std::ofstream(Rtl::ToPath(b), std::ios::binary | std::ios::app) << std::string(300000, 'x');
       },
       100.0f},
  };
  for (const Case& c : cases) {
    const auto a = dir.Write("a", data);
    const auto b = dir.Write("b", data);
    int yields = 0;
    QxTest::YieldHookScope hook([&] {
      if (++yields == 2) c.change(a, b);
    });
    EXPECT_FLOAT_EQ(Compare(a, b, false), c.expected) << c.what;
  }
}

}  // namespace
