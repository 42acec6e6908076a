#include "SnapButtonGeometry.h"

namespace myElSplit3 {

namespace {

bool IsHorizontal(const TSnapButtonSettings& s) { return s.Width > s.Height; }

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

  const int32_t w = s.Width < 0 ? 0 : s.Width;
  const int32_t h = s.Height < 0 ? 0 : s.Height;
  const int32_t b = s.BevelInset;
  const bool horizontal = IsHorizontal(s);
  const int32_t longSide = horizontal ? w : h;
  const int32_t across = (horizontal ? h : w) - b;
  if (longSide / 2 < b || across <= 1) return pair;

  const int32_t quarter = longSide / 4;
  const int32_t half = longSide / 2;
  auto place = [&](int32_t start, int32_t length) {
    return horizontal ? Controls::Bounds(start, b / 2, length, across) : Controls::Bounds(b / 2, start, across, length);
  };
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
  const bool towardsNear = leftButton != sideSnapped;
  if (horizontalBar) return towardsNear ? Themed::adUp : Themed::adDown;
  return towardsNear ? Themed::adLeft : Themed::adRight;
}

TSnapButtonFace LayoutSnapButtonFace(const TRect& inner, int32_t barWidth, int32_t barHeight, bool themed) {
  const int32_t arrowSize = themed ? 14 : 7;
  const int32_t roomNeeded = 2 * (arrowSize + 6);
  const bool horizontal = barWidth > barHeight;
  const bool roomForArrows = horizontal ? barWidth > roomNeeded : barHeight > roomNeeded;

  TSnapButtonFace face;
  face.DotStepX = themed ? 3 : 2;
  face.DotStepY = 2;
  face.DotArea = inner;
  if (roomForArrows) {
    if (horizontal) {
      face.DotArea.Left += 12;
      face.DotArea.Right -= 12;
    } else {
      face.DotArea.Top += 12;
      face.DotArea.Bottom -= 12;
    }
  }
  if (!roomForArrows) return face;

  // The arrows use the inner area grown by one pixel on every side.
  const TRect s{inner.Left - 1, inner.Top - 1, inner.Right + 1, inner.Bottom + 1};
  TRect r = s;
  if (horizontal) {
    if ((r.Bottom - r.Top) / 2 == 1) r.Bottom -= 1;
    face.Arrows.push_back(TRect{s.Left + 3, r.Top, s.Left + 3 + arrowSize, r.Bottom});
    face.Arrows.push_back(TRect{s.Right - 3 - arrowSize, r.Top, s.Right - 3, r.Bottom});
  } else {
    if ((r.Right - r.Left) / 2 == 1) r.Right -= 1;
    face.Arrows.push_back(TRect{r.Left, s.Top + 3, r.Right, s.Top + 3 + arrowSize});
    face.Arrows.push_back(TRect{r.Left, s.Bottom - 3 - arrowSize, r.Right, s.Bottom - 3});
  }
  return face;
}

}  // namespace myElSplit3
