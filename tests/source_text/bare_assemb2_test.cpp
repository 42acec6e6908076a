/*
 * Checks counting and searching over raw character buffers and integer arrays, using literal
 * tables of inputs and expected results. The tests share no state, so their order does not matter.
 * The cases dwell on the edges: zero and negative counts, null pointers, empty arrays and negative
 * numbers compared as unsigned.
 */
#include <gtest/gtest.h>

#include "bare_assemb2.h"

using namespace bare_assemb2;

TEST(BareAssemb2, CountingRoutinesHonourTheCountOnly) {
  const char bytes[] = {97, 13, 0, 13, 13};
  EXPECT_EQ(Crh13sInPchar(bytes, 5), 3);  // the NUL does not stop the count
  EXPECT_EQ(Crh13sInPchar(bytes, 2), 1);
  EXPECT_EQ(Crh13sInPchar(bytes, 0), 0);
  EXPECT_EQ(Crh13sInPchar(nullptr, 0), 0);
  EXPECT_EQ(Crh13sInPchar(bytes, -4), 0);

  const char16_t units[] = {u'x', u';', 0, u'y', u';', 13};
  EXPECT_EQ(WideChrsInPWideChar(units, 5, u';'), 2);  // match on the last unit counts
  EXPECT_EQ(WideChrsInPWideChar(units, 4, u';'), 1);
  EXPECT_EQ(WideChrsInPWideChar(units, 6, 0), 1);
  EXPECT_EQ(WideChrsInPWideChar(nullptr, 0, u';'), 0);
  EXPECT_EQ(Crh13sInPWideChar(units, 6), 1);
  EXPECT_EQ(Crh13sInPWideChar(units, 5), 0);
  EXPECT_EQ(Crh13sInPWideChar(units, -1), 0);
}

TEST(BareAssemb2, PositionInArrayFindsTheLastOccurrence) {
  struct Case {
    TArray_of_integer values;
    int32_t value;
    // A promise that the values in the array are below its length. With it set, 9 is not found in
    // {9, 9, 2}, although it stands there twice.
    bool allBelowLength;
    int32_t expected;
  };
  const Case cases[] = {
      {{5, 7, 5}, 5, false, 2},
      {{5, 7, 5}, 7, false, 1},
      {{5, 7, 5}, 6, false, -1},
      {{0, 2, 1}, 3, true, -1},
      {{0, 2, 1}, 3, false, -1},
      {{0, 2, 1}, -1, true, -1},
      {{0, 2, 1}, 2, true, 1},
      {{9, 9, 2}, 9, true, -1},    // the caller's promise makes 9 out of range
      {{-1, 4}, -1, false, 0},     // compared as unsigned, still equal
      {{}, 0, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PositionInArrayOfInteger(c.values, c.value, c.allBelowLength), c.expected)
        << "value " << c.value << " flag " << c.allBelowLength;
}

TEST(BareAssemb2, PositionInAscendingArrayReportsBeyondEnd) {
  const TArray_of_integer values{2, 4, 4, 9};
  struct Case {
    int32_t value;
    int32_t expected;
    bool beyondEnd;
  };
  for (const Case c : {Case{4, 2, false}, Case{10, -1, true}, Case{3, -1, false}, Case{9, 3, false},
                       Case{2, 0, false}, Case{-1, -1, true}}) {
    // Starts as the opposite of the expected flag, so the check fails unless the call writes it.
    bool beyond = !c.beyondEnd;
    EXPECT_EQ(PositionInAscendingArrayOfInteger(values, c.value, beyond), c.expected) << c.value;
    EXPECT_EQ(beyond, c.beyondEnd) << c.value;
  }
  // An empty array must leave the flag as it was, whichever value it had.
  for (bool before : {false, true}) {
    bool beyond = before;
    EXPECT_EQ(PositionInAscendingArrayOfInteger({}, 1, beyond), -1);
    EXPECT_EQ(beyond, before);
  }
}

TEST(BareAssemb2, ScanForIntBiggerGivesFirstGreaterOrZero) {
  const TArray_of_integer values{3, 5, 8, 0, 0};
  struct Case {
    int32_t value;
    int32_t count;
    int32_t expected;
  };
  // A result of 0 has two meanings: for 2 it is the index of the 3, for 8 it says that nothing is
  // larger. With a count of 2 only 3 and 5 are looked at, so 5 gives 0 as well.
  for (const Case c : {Case{5, 5, 2}, Case{2, 5, 0}, Case{8, 5, 0}, Case{4, 5, 1}, Case{5, 2, 0},
                       Case{5, 0, 0}, Case{5, -3, 0}, Case{-1, 5, 0}})
    EXPECT_EQ(ScanForIntBigger(c.value, values, c.count), c.expected) << c.value << "/" << c.count;
  EXPECT_EQ(ScanForIntBigger(1, TArray_of_integer{0, -5}, 2), 1);  // negative counts as larger
  EXPECT_EQ(ScanForIntBigger(1, {}, 0), 0);
}
