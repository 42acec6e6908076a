/*
 * Computes button rectangles and face layouts purely from the arguments, with no shared state.
 * Both rectangle getters run the same ButtonRects pass and keep one side of it, so equal settings
 * give matching results. TSplitterAxis turns along and across into x and y, which lets one set of
 * sums serve both bar directions.
 */
#include "SnapButtonGeometry.h"

#include "SplitterAxis.h"

namespace myElSplit3 {

namespace {

// Both rectangles at once: the two share the middle half of the long side.
struct TButtonPair {
  TRect Left;
  TRect Right;
};

TButtonPair ButtonRects(const TSnapButtonSettings& s) {
  TButtonPair pair{};
  const bool hasLeft = s.ShowSnapButton && s.SnapTopLeft;
  const bool hasRight = s.ShowSnapButton && s.SnapBottomRight;
  if (!hasLeft && !hasRight) return pair;

  const TSplitterAxis axis = TSplitterAxis::OfBarSize(s.Width, s.Height);
  const int32_t w = s.Width < 0 ? 0 : s.Width;
  const int32_t h = s.Height < 0 ? 0 : s.Height;
  const int32_t b = s.BevelInset;
  const int32_t longSide = axis.Trans(w, h);
  const int32_t across = axis.Pick(w, h) - b;
  // Needs at least two pixels across after the bevels; otherwise both rectangles stay zero.
  if (longSide / 2 < b || across <= 1) return pair;

  const int32_t quarter = longSide / 4;
  const int32_t half = longSide / 2;
  // Half the inset on each side centres the button. A 6 x 200 bar with inset 2 gives x 1 to 5,
  // with buttons at y 50 to 100 and 100 to 150.
  auto place = [&](int32_t start, int32_t length) { return axis.MakeBounds(b / 2, start, across, length); };
  if (hasLeft && hasRight) {
    const int32_t leftStart = s.InvertSnapButtons ? half : quarter;
    const int32_t rightStart = s.InvertSnapButtons ? quarter : half;
    pair.Left = place(leftStart, quarter);
    pair.Right = place(rightStart, quarter);
  } else if (hasLeft) {
    pair.Left = place(quarter, half);
  } else {
    pair.Right = place(quarter, half);
  }
  return pair;
}

}  // namespace

int32_t BevelInset(int32_t bevelInner, int32_t bevelOuter, int32_t bevelWidth) {
  const int32_t bevels = (bevelInner != 0 ? 1 : 0) + (bevelOuter != 0 ? 1 : 0);
  return bevels * 2 * bevelWidth;
}

TRect LeftSnapButtonRect(const TSnapButtonSettings& s) { return ButtonRects(s).Left; }
TRect RightSnapButtonRect(const TSnapButtonSettings& s) { return ButtonRects(s).Right; }

Themed::TArrowDirection SnapArrowDirection(bool horizontalBar, bool leftButton, bool sideSnapped) {
  // True when exactly one holds: an unsnapped left button or a snapped right one points up or
  // left.
  const bool towardsNear = leftButton != sideSnapped;
  if (horizontalBar) return towardsNear ? Themed::adUp : Themed::adDown;
  return towardsNear ? Themed::adLeft : Themed::adRight;
}

TSnapButtonFace LayoutSnapButtonFace(const TRect& inner, int32_t barWidth, int32_t barHeight, bool themed) {
  const TSplitterAxis axis = TSplitterAxis::OfBarSize(barWidth, barHeight);
  const int32_t arrowSize = themed ? 14 : 7;
  const int32_t roomNeeded = 2 * (arrowSize + 6);
  // Measured on the bar, not the button: arrows need a length of at least 41 themed or 27 classic.
  const bool roomForArrows = axis.Trans(barWidth, barHeight) > roomNeeded;

  TSnapButtonFace face;
  face.DotStepX = themed ? 3 : 2;
  face.DotStepY = 2;
  face.DotArea = inner;
  if (!roomForArrows) return face;
  face.DotArea = axis.MakeRect(axis.PickStart(inner), axis.PickEnd(inner), axis.TransStart(inner) + 12,
                               axis.TransEnd(inner) - 12);

  // The arrows use the inner area grown by one pixel on every side (a span
  // of two or three pixels across loses its last one).
  const TRect s{inner.Left - 1, inner.Top - 1, inner.Right + 1, inner.Bottom + 1};
  const int32_t pickStart = axis.PickStart(s);
  int32_t pickEnd = axis.PickEnd(s);
  // An inner width of 1 grows to 3 and is cut to 2.
  if ((pickEnd - pickStart) / 2 == 1) pickEnd -= 1;
  const int32_t transStart = axis.TransStart(s);
  const int32_t transEnd = axis.TransEnd(s);
  // For an inner span of 50 to 100, classic arrows cover 52 to 59 and 91 to 98.
  face.Arrows.push_back(axis.MakeRect(pickStart, pickEnd, transStart + 3, transStart + 3 + arrowSize));
  face.Arrows.push_back(axis.MakeRect(pickStart, pickEnd, transEnd - 3 - arrowSize, transEnd - 3));
  return face;
}

}  // namespace myElSplit3
