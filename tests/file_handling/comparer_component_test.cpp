// TFileComparer as a component: the match flags, the verdict box, bad
// input, and its registration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "MessageBoxRecorder.h"
#include "TempDir.h"
#include "Unprivileged.h"
#include "file_comparer.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/MessageBox.h"
#include "rtl/Published.h"

namespace {

using file_comparer::TFileComparer;

// Each fixture test writes small files to a temporary folder, passes their names to one comparer
// and then reads the match flags or the boxes that the recorder caught. The flags describe the
// latest comparison, so they are read after the call that sets them and before the next one. The
// last test needs no files: it reaches the comparer through its published property instead.
class ComparerComponent : public ::testing::Test {
protected:
  ComparerComponent() : comparer(nullptr) {}
  // Passes false to leave out the pass that ignores line breaks, so a result of 100 here rests on
  // the bytes as they stand.
  float Compare(const Rtl::String& a, const Rtl::String& b) {
    comparer.SetFile1(a);
    comparer.SetFile2(b);
    return comparer.PercentMatching(false);
  }
  QxTest::TempDir dir;
  TFileComparer comparer;
  // Lives as long as the fixture, so requests add up over the comparisons of one test.
  QxTest::MessageBoxRecorder boxes{{}, Rtl::TModalResult::mrOk};
};

TEST_F(ComparerComponent, VerdictBoxNamesBothFiles) {
  const auto a = dir.Write("one.txt", "same");
  const auto b = dir.Write("two.txt", "same");
  const auto c = dir.Write("three.txt", "other");

  EXPECT_EQ(Compare(a, b), 100.0f);
  // An assertion that ends the test, since the lines below index into the list.
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].Caption, u"Comparison");
  EXPECT_EQ(boxes.requests[0].Text, a + u" matches " + b);
  EXPECT_EQ(boxes.requests[0].Icon, Rtl::TMsgIcon::Information);
  EXPECT_EQ(boxes.requests[0].Buttons, Rtl::TMsgButtons::mbOK);

  EXPECT_LT(Compare(a, c), 100.0f);
  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[1].Caption, u"Comparison");
  EXPECT_EQ(boxes.requests[1].Text, a + u" doesn't match " + c);
  EXPECT_EQ(boxes.requests[1].Icon, Rtl::TMsgIcon::Warning);
  EXPECT_EQ(boxes.requests[1].Buttons, Rtl::TMsgButtons::mbOK);

  // Both verdicts are tried in silence, a mismatch and a match; the count has to stay at the 2
  // reached above.
  comparer.SetSilentComparison(true);
  Compare(a, c);
  Compare(a, b);
  EXPECT_EQ(boxes.requests.size(), 2u);
}

TEST_F(ComparerComponent, FlagsFollowAttributesDatesAndSizes) {
  const Rtl::TDateTime when = Rtl::EncodeDateTime(2020, 5, 17, 10, 30, 0, 0);
  struct Case {
    const char* what;
    std::string second;
    bool readOnly;
    // A TDateTime counts days, so 1.0 / 24 is one hour: 10:30 becomes 11:30.
    Rtl::TDateTime secondTime;
    bool attributes, dates, sizes;
  } cases[] = {
      {"identical", "text", false, when, true, true, true},
      {"other time", "text", false, when + 1.0 / 24, true, false, true},
      {"read-only", "text", true, when, false, true, true},
      {"longer", "text and more", false, when, true, true, false},
  };
  for (const Case& c : cases) {
    const auto a = dir.Write("a.txt", "text");
    const auto b = dir.Write("b.txt", c.second);
    // The times are set after writing, because a write stamps the file with the current time.
    ASSERT_TRUE(Rtl::FileSetDateTime(a, when));
    ASSERT_TRUE(Rtl::FileSetDateTime(b, c.secondTime));
    if (c.readOnly) {
      ASSERT_EQ(Rtl::FileSetAttr(b, Rtl::faReadOnly | Rtl::faArchive), 0);
    }
    // Even "text and more" gives 100: the share is taken of the smaller file, and all 4 bytes of
    // "text" match. Only SizesMatch tells the two apart.
    EXPECT_EQ(Compare(a, b), 100.0f) << c.what;
    EXPECT_EQ(comparer.AttributesMatch(), c.attributes) << c.what;
    EXPECT_EQ(comparer.DatesMatch(), c.dates) << c.what;
    EXPECT_EQ(comparer.SizesMatch(), c.sizes) << c.what;
    EXPECT_TRUE(comparer.ContentsMatch()) << c.what;
    // Lifts read-only again so that the next round can rewrite b.txt.
    Rtl::FileSetAttr(b, Rtl::faArchive);
  }
}

// A name that is not an existing file gives 0, every flag cleared, no box.
TEST_F(ComparerComponent, MissingFileOrFolderGivesZeroWithoutABox) {
  const auto a = dir.Write("a.txt", "text");
  const auto b = dir.Write("b.txt", "text");
  const auto folder = dir.File("sub");
  std::filesystem::create_directory(Rtl::ToPath(folder));
  const Rtl::String missing = dir.File("missing.txt");
  const std::pair<Rtl::String, Rtl::String> pairs[] = {{a, missing}, {missing, b}, {folder, b}, {a, folder}, {u"", b}};
  for (const auto& [first, second] : pairs) {
    // A silent full match comes first in each round, so that ContentsMatch has something to clear.
    // The box is switched on again before the bad pair, or the empty list at the end would prove
    // nothing.
    comparer.SetSilentComparison(true);
    ASSERT_EQ(Compare(a, b), 100.0f);
    comparer.SetSilentComparison(false);
    EXPECT_EQ(Compare(first, second), 0.0f) << Rtl::ToUtf8(first) << " / " << Rtl::ToUtf8(second);
    EXPECT_FALSE(comparer.AttributesMatch());
    EXPECT_FALSE(comparer.DatesMatch());
    EXPECT_FALSE(comparer.SizesMatch());
    EXPECT_FALSE(comparer.ContentsMatch());
  }
  EXPECT_TRUE(boxes.requests.empty());
}

// Run as an unprivileged user, so that the permissions bind under root too.
TEST_F(ComparerComponent, UnreadableFileRaisesThePlatformError) {
  const auto a = dir.Write("a.txt", "text");
  const auto b = dir.Write("b.txt", "text");
  QxTest::GiveToUnprivileged(Rtl::ToUtf8(dir.Path()));
  std::filesystem::permissions(Rtl::ToPath(b), std::filesystem::perms::none);
  // The lambda reports by number: 0 needs an open error that names b.txt and no box shown.
  const int outcome = QxTest::RunUnprivileged([&] {
    try {
      Compare(a, b);
    } catch (const Rtl::EFOpenError& e) {
      const bool named = Rtl::ToUtf8(e.Message()).find("b.txt") != std::string::npos;
      return named && boxes.requests.empty() ? 0 : 1;
    }
    return 2;
  });
  EXPECT_EQ(outcome, 0) << "1: wrong message or a box boxes.requests, 2: no error";
}

TEST(ComparerProperties, AFileNameIsStoredOnlyOnceSet) {
  TFileComparer comparer(nullptr);
  const Rtl::TPropInfo* file1 = Rtl::FindPropInfo(u"TFileComparer", "File1");
  // The descriptor is dereferenced below, so a failed lookup must end the test here.
  ASSERT_NE(file1, nullptr);
  EXPECT_FALSE(file1->IsStored(comparer));
  // Set through the descriptor and read through the getter, which shows that both reach the same
  // value.
  file1->Set(comparer, Rtl::TPropValue(Rtl::String(u"/data/a.txt")));
  EXPECT_EQ(comparer.File1(), u"/data/a.txt");
  EXPECT_TRUE(file1->IsStored(comparer));
}

}  // namespace
