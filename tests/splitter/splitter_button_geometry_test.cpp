// Snap button rectangles and the layout of a button face.
#include <gtest/gtest.h>

#include <tuple>

#include "SnapButtonGeometry.h"

using namespace myElSplit3;

namespace {

using Box = std::tuple<int32_t, int32_t, int32_t, int32_t>;
Box AsBox(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
// Turns position and size into the corners that AsBox gives: (50, 1, 50, 7) becomes left 50, top
// 1, right 100, bottom 8.
Box BoundsBox(int32_t l, int32_t t, int32_t w, int32_t h) { return {l, t, l + w, t + h}; }
// A button that is not there must come back as exactly these zeros; a rectangle without area at
// some other place would fail the comparison.
const Box kEmpty{0, 0, 0, 0};

// One bar with the rectangles expected for its two buttons. On a vertical bar `left` is the upper
// button and `right` the lower one, unless the settings invert them.
struct RectCase {
  const char* name;
  TSnapButtonSettings settings;
  Box left;
  Box right;
};

// Width, Height, inset, show, snapTopLeft, snapBottomRight, invert.
const RectCase kRectCases[] = {
    {"horizontal both", {200, 9, 2, true, true, true, false}, BoundsBox(50, 1, 50, 7), BoundsBox(100, 1, 50, 7)},
    {"horizontal inverted", {200, 9, 2, true, true, true, true}, BoundsBox(100, 1, 50, 7), BoundsBox(50, 1, 50, 7)},
    {"horizontal left only", {200, 9, 2, true, true, false, false}, BoundsBox(50, 1, 100, 7), kEmpty},
    {"horizontal right only", {201, 9, 4, true, false, true, false}, kEmpty, BoundsBox(50, 2, 100, 5)},
    {"vertical both", {5, 101, 2, true, true, true, false}, BoundsBox(1, 25, 3, 25), BoundsBox(1, 50, 3, 25)},
    {"vertical inverted never overlaps",
     {5, 103, 2, true, true, true, true},
     BoundsBox(1, 51, 3, 25),
     BoundsBox(1, 25, 3, 25)},
    {"vertical right only", {5, 100, 2, true, false, true, false}, kEmpty, BoundsBox(1, 25, 3, 50)},
    {"square bar is vertical",
     {40, 40, 0, true, true, true, false},
     BoundsBox(0, 10, 40, 10),
     BoundsBox(0, 20, 40, 10)},
    {"hidden buttons", {5, 100, 2, false, true, true, false}, kEmpty, kEmpty},
    {"thickness minus inset is 1", {3, 100, 2, true, true, true, false}, kEmpty, kEmpty},
    {"thickness minus inset is 2",
     {4, 100, 2, true, true, true, false},
     BoundsBox(1, 25, 2, 25),
     BoundsBox(1, 50, 2, 25)},
    {"half the long side below the inset", {5, 7, 4, true, true, true, false}, kEmpty, kEmpty},
    {"half the long side equals the inset",
     {8, 9, 4, true, true, true, false},
     BoundsBox(2, 2, 4, 2),
     BoundsBox(2, 4, 4, 2)},
};

}  // namespace

// The buttons share the middle half of the long side, and the inset comes off the thickness. For
// 200 x 9 with inset 2 the half runs from 50 to 150, so each button is 50 long, 9 - 2 = 7 thick
// and starts 2 / 2 = 1 from the edge. A button without its partner takes the whole half.
TEST(SnapButtonRects, FollowTheBarAndTheProperties) {
  for (const RectCase& c : kRectCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AsBox(LeftSnapButtonRect(c.settings)), c.left);
    EXPECT_EQ(AsBox(RightSnapButtonRect(c.settings)), c.right);
  }
}

// Each bevel that is present counts its width on both sides of the bar: two bevels of width 2 give
// 2 * 2 * 2 = 8. A width without a bevel, as in the first line, adds nothing.
TEST(SnapButtonRects, BevelInsetCountsTheBevelsPresent) {
  EXPECT_EQ(BevelInset(0, 0, 3), 0);
  EXPECT_EQ(BevelInset(0, 2, 1), 2);
  EXPECT_EQ(BevelInset(1, 0, 2), 4);
  EXPECT_EQ(BevelInset(1, 2, 2), 8);
}

// The arguments are horizontal bar, top or left button, and snapped. The last one only reverses
// the arrow, so a snapped side shows the way back.
TEST(SnapButtonFace, ArrowsPointTowardsTheCollapsingSideAndBackWhenSnapped) {
  EXPECT_EQ(SnapArrowDirection(true, true, false), Themed::adUp);
  EXPECT_EQ(SnapArrowDirection(true, true, true), Themed::adDown);
  EXPECT_EQ(SnapArrowDirection(true, false, false), Themed::adDown);
  EXPECT_EQ(SnapArrowDirection(true, false, true), Themed::adUp);
  EXPECT_EQ(SnapArrowDirection(false, true, false), Themed::adLeft);
  EXPECT_EQ(SnapArrowDirection(false, true, true), Themed::adRight);
  EXPECT_EQ(SnapArrowDirection(false, false, false), Themed::adRight);
  EXPECT_EQ(SnapArrowDirection(false, false, true), Themed::adLeft);
}

TEST(SnapButtonFace, ArrowsNeedRoomOnTheLongSide) {
  struct Case {
    int32_t width;
    bool themed;
    size_t arrows;
  };
  // The rows stand on both sides of each threshold: a themed face gets arrows from 41 on, a
  // classic one from 27 on. The height of 9 keeps the width the long side throughout.
  const Case cases[] = {{40, true, 0}, {41, true, 2}, {26, false, 0}, {27, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const TRect inner{12, 3, 22, 6};
    TSnapButtonFace face = LayoutSnapButtonFace(inner, c.width, 9, c.themed);
    EXPECT_EQ(face.Arrows.size(), c.arrows);
    // Without arrows the grip dots use the whole inner area.
    const Box dots = c.arrows == 0 ? AsBox(inner) : Box{24, 3, 10, 6};
    // Arrows take 12 from each end of the dot area: 12 + 12 = 24 and 22 - 12 = 10. The inner area
    // is the same 10 wide in every row, so here left passes right, and the raw values are
    // compared.
    EXPECT_EQ(AsBox(face.DotArea), dots);
  }
}

TEST(SnapButtonFace, ArrowRectanglesSitNearBothEnds) {
  // Horizontal classic bar, inner height 1 (grown to 3, so one row less).
  TSnapButtonFace h = LayoutSnapButtonFace(TRect{52, 3, 98, 4}, 200, 9, false);
  ASSERT_EQ(h.Arrows.size(), 2u);
  // Each arrow is 7 long and stands 2 inside its end: 52 + 2 = 54 and 98 - 2 = 96. Across the bar,
  // 3 to 4 grows by one on both sides to 2 to 5, then loses the last row.
  EXPECT_EQ(AsBox(h.Arrows[0]), (Box{54, 2, 61, 4}));
  EXPECT_EQ(AsBox(h.Arrows[1]), (Box{89, 2, 96, 4}));
  // Taller inner areas keep every row.
  EXPECT_EQ(AsBox(LayoutSnapButtonFace(TRect{52, 3, 98, 5}, 200, 9, false).Arrows[0]), (Box{54, 2, 61, 6}));
  EXPECT_EQ(h.DotStepX, 2);

  // Vertical themed bar, inner width 1 (grown to 3, so one column less).
  TSnapButtonFace v = LayoutSnapButtonFace(TRect{2, 27, 3, 73}, 5, 200, true);
  ASSERT_EQ(v.Arrows.size(), 2u);
  // Themed arrows are 14 long with the same gap of 2: 29 to 43 at the top, 57 to 71 at the bottom.
  EXPECT_EQ(AsBox(v.Arrows[0]), (Box{1, 29, 3, 43}));
  EXPECT_EQ(AsBox(v.Arrows[1]), (Box{1, 57, 3, 71}));
  EXPECT_EQ(AsBox(v.DotArea), (Box{2, 39, 3, 61}));
  EXPECT_EQ(v.DotStepX, 3);
}
