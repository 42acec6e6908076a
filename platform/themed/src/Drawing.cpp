// Arrow glyphs, solid rectangles and classic button frames.
#include "themed/Drawing.h"

#include <algorithm>

namespace Themed {

using namespace Controls;

// Paints everything as solid rectangles through FillSolidRect, which borrows the canvas brush and
// puts its colour back afterwards. DrawArrow builds its triangle from one-pixel strips, while
// DrawButtonFrame works inward on a copy of the rectangle, alternating Sides and Shrink, and fills
// what is left with the face colour. A null canvas draws nothing.
void FillSolidRect(HDC DC, const TRect& R, TColor Color) {
  if (!DC) return;
  const TColor saved = DC->Brush().Color();
  DC->Brush().SetColor(ColorToRGB(Color));
  DC->FillRect(R);
  DC->Brush().SetColor(saved);
}

void DrawArrow(TCanvas* Canvas, TArrowDirection Direction, const TRect& R, TColor Color, bool Enabled) {
  if (!Canvas || IsRectEmpty(R)) return;
  const TColor c = Enabled ? Color : Rtl::clBtnShadow;
  const int32_t w = R.Width(), h = R.Height();
  const bool across = Direction == adLeft || Direction == adRight;
  // depth: how far the glyph reaches along its direction; the base is
  // 2 * depth - 1 pixels wide and centred on the other axis.
  const int32_t along = across ? w : h;
  const int32_t base = across ? h : w;
  // For adDown in a 9 by 9 rectangle, depth is min(9, 5) = 5, start is 2 and centre is 4, so rows
  // 2 to 6 are 9, 7, 5, 3 and 1 pixels wide.
  const int32_t depth = std::max(1, std::min(along, (base + 1) / 2));
  const int32_t start = (across ? R.Left : R.Top) + (along - depth) / 2;
  const int32_t centre = (across ? R.Top : R.Left) + (base - 1) / 2;
  for (int32_t i = 0; i < depth; ++i) {
    const bool towardsEnd = Direction == adRight || Direction == adDown;
    // Right and down arrows narrow as pos grows, left and up arrows widen, so the one-pixel tip
    // lies on the side pointed to.
    const int32_t half = towardsEnd ? depth - 1 - i : i;
    const int32_t pos = start + i;
    if (across) FillSolidRect(Canvas, Rect(pos, centre - half, pos + 1, centre + half + 1), c);
    else FillSolidRect(Canvas, Rect(centre - half, pos, centre + half + 1, pos + 1), c);
  }
}

namespace {

// Bottom and right are painted last, so where sides meet, bottomRight takes the top-right and
// bottom-left corners.
void Sides(HDC DC, const TRect& R, TColor topLeft, TColor bottomRight, TBorderSides s) {
  if (s & ebsTop) FillSolidRect(DC, Rect(R.Left, R.Top, R.Right, R.Top + 1), topLeft);
  if (s & ebsLeft) FillSolidRect(DC, Rect(R.Left, R.Top, R.Left + 1, R.Bottom), topLeft);
  if (s & ebsBottom) FillSolidRect(DC, Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), bottomRight);
  if (s & ebsRight) FillSolidRect(DC, Rect(R.Right - 1, R.Top, R.Right, R.Bottom), bottomRight);
}

// Moves in only the sides that were drawn, so the face colour reaches the outer edge where a side
// is left out.
void Shrink(TRect& R, TBorderSides s) {
  if (s & ebsLeft) ++R.Left;
  if (s & ebsTop) ++R.Top;
  if (s & ebsRight) --R.Right;
  if (s & ebsBottom) --R.Bottom;
}

}  // namespace

void DrawButtonFrame(HDC DC, const TRect& R, bool Focused, bool Pushed, TColor ButtonColor, bool Thin,
                     TBorderSides BorderSides) {
  if (!DC || IsRectEmpty(R)) return;
  TRect r = R;
  if (Focused) {
    Sides(DC, r, Rtl::clWindowFrame, Rtl::clWindowFrame, BorderSides);
    Shrink(r, BorderSides);
  }
  if (Thin) {
    Sides(DC, r, Pushed ? Rtl::clBtnShadow : Rtl::clBtnHighlight, Pushed ? Rtl::clBtnHighlight : Rtl::clBtnShadow,
          BorderSides);
    Shrink(r, BorderSides);
  } else {
    Sides(DC, r, Pushed ? Rtl::cl3DDkShadow : Rtl::clBtnHighlight, Pushed ? Rtl::clBtnHighlight : Rtl::cl3DDkShadow,
          BorderSides);
    Shrink(r, BorderSides);
    Sides(DC, r, Pushed ? Rtl::clBtnShadow : Rtl::cl3DLight, Pushed ? Rtl::cl3DLight : Rtl::clBtnShadow, BorderSides);
    Shrink(r, BorderSides);
  }
  FillSolidRect(DC, r, ButtonColor);
}

}  // namespace Themed
