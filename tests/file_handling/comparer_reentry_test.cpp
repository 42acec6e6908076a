// A host that calls the comparer back from inside a comparison (its yield,
// its progress event, its verdict box): on the same object the call is
// refused with a busy error and the comparison gives its result unchanged;
// another comparer works meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "YieldHookScope.h"
#include "file_comparer.h"
#include "rtl/MessageBox.h"
#include "rtl/OperationGuard.h"

using file_comparer::TFileComparer;
using Rtl::String;

namespace {

enum class TDoor { Yield, Progress, Verdict };

// One row of the suite: the door through which the host calls back, the call it makes there, and
// the exact text of the busy error expected in return.
struct TComparerReentry {
  const char* name;
  TDoor door;
  std::function<void(TFileComparer&)> call;
  std::string refusal;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const TComparerReentry& row, std::ostream* os) { *os << row.name; }

// The setter rows pass a path that is neither of the compared files, so a setter that took effect
// despite its refusal would show in File1() or File2() afterwards.
const std::vector<TComparerReentry> kReentries = {
    {"CompareInYield", TDoor::Yield, [](TFileComparer& c) { c.PercentMatching(false); },
     "PercentMatching is already running on this component"},
    {"CompareInProgress", TDoor::Progress, [](TFileComparer& c) { c.PercentMatching(false); },
     "PercentMatching is already running on this component"},
    {"CompareInVerdict", TDoor::Verdict, [](TFileComparer& c) { c.PercentMatching(false); },
     "PercentMatching is already running on this component"},
    {"File1InYield", TDoor::Yield, [](TFileComparer& c) { c.SetFile1(u"/"); },
     "SetFile1 refused: PercentMatching is already running on this component"},
    {"File2InVerdict", TDoor::Verdict, [](TFileComparer& c) { c.SetFile2(u"/"); },
     "SetFile2 refused: PercentMatching is already running on this component"},
};

class ComparerReentry : public ::testing::TestWithParam<TComparerReentry> {
protected:
  // The files differ only in their last byte, so the comparison has to go through all five blocks.
  // The undisturbed result becomes the yardstick for the re-entered runs.
  void SetUp() override {
    std::string data(5 * TFileComparer::BlockSize, 'a');
    a = dir.Write("a", data);
    data[data.size() - 1] = 'b';
    b = dir.Write("b", data);
    expected = Compare(comparer);
  }
  float Compare(TFileComparer& c) const {
    c.SetFile1(a);
    c.SetFile2(b);
    return c.PercentMatching(false);
  }
  // The comparer's result while `target` gets the row's call once from the row's door.
  float CompareReentering(TFileComparer& target, const std::function<void(TFileComparer&)>& call) {
    auto once = [&] {
      if (called) return;
      // Set before the call, because a comparison started by the call can yield as well and would
      // otherwise enter here again.
      called = true;
      try {
        call(target);
      } catch (const Rtl::EComponentBusy& e) {
        refusal = Rtl::ToUtf8(e.Message());
      }
    };
    const TDoor door = GetParam().door;
    const QxTest::YieldHookScope hook([&] {
      if (door == TDoor::Yield) once();
    });
    comparer.OnCheckProgress = [&](int32_t) {
      if (door == TDoor::Progress) once();
    };
    const Rtl::TScopedMessageBoxHandler boxes([&](const Rtl::TMessageBoxRequest&) {
      if (door == TDoor::Verdict) once();
      return Rtl::TModalResult::mrOk;
    });
    const float result = Compare(comparer);
    // Without this check a door that never opened would pass as an undisturbed comparison.
    EXPECT_TRUE(called);
    return result;
  }
  QxTest::TempDir dir;
  String a, b;
  TFileComparer comparer{nullptr};
  float expected = 0;
  bool called = false;
  // Stays as it is when the call goes through, which is what the test with another comparer
  // checks.
  std::string refusal = "no refusal";
};

TEST_P(ComparerReentry, SameObjectIsRefusedAndTheResultStands) {
  // A result strictly between the ends cannot be mistaken for the 0 of a stopped comparison or the
  // 100 of a full match.
  ASSERT_GT(expected, 0.0f);
  ASSERT_LT(expected, 100.0f);
  EXPECT_EQ(CompareReentering(comparer, GetParam().call), expected);
  EXPECT_EQ(refusal, GetParam().refusal);
  EXPECT_FALSE(comparer.Stopped());
  EXPECT_EQ(comparer.File1(), a);
  EXPECT_EQ(comparer.File2(), b);
}

// Takes only the door from the row; the row's own call is replaced by a whole comparison of the
// same files.
TEST_P(ComparerReentry, AnotherComparerWorksMeanwhile) {
  TFileComparer other(nullptr);
  // Silent, so that only the outer comparison asks for a verdict box.
  other.SetSilentComparison(true);
  float otherResult = -1;
  EXPECT_EQ(CompareReentering(other, [&](TFileComparer& c) { otherResult = Compare(c); }), expected);
  EXPECT_EQ(otherResult, expected);
  EXPECT_EQ(refusal, "no refusal");
}

INSTANTIATE_TEST_SUITE_P(Cases, ComparerReentry, ::testing::ValuesIn(kReentries),
                         [](const ::testing::TestParamInfo<TComparerReentry>& row) {
                           // Becomes part of the test's name, so row names must be unique and free
                           // of spaces and punctuation.
                           return std::string(row.param.name);
                         });

}  // namespace
