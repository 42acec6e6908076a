// Painting of the bar and its snap buttons, classic or themed.
#include "myElSplit3.h"

#include "SplitterAxis.h"

namespace myElSplit3 {

namespace {

int32_t ArrowState(Themed::TArrowDirection direction) {
  switch (direction) {
    case Themed::adLeft: return Themed::ABS_LEFTNORMAL;
    case Themed::adUp: return Themed::ABS_UPNORMAL;
    case Themed::adRight: return Themed::ABS_RIGHTNORMAL;
    case Themed::adDown: return Themed::ABS_DOWNNORMAL;
  }
  // Reached only by a value outside the four directions.
  return Themed::ABS_UPNORMAL;
}

// BF_ADJUST makes the edge drawing return the space left inside the border, which PaintSnapButton
// needs for its dots and arrows.
constexpr uint32_t kButtonEdgeFlags =
    Themed::BF_RECT | Themed::BF_SOFT | Themed::BF_ADJUST | Themed::BF_FLAT | Themed::BF_MONO;

}  // namespace

// Draws the background first and the buttons over it, so the order matters. The theme mode is read
// once and passed on, which keeps bar and buttons in the same look.
void TmyElButtonedSplitter::Paint() {
  const Themed::TThemeMode mode = UseThemeMode();
  Controls::TCanvas& canvas = Canvas();
  const TRect clip = canvas.ClipRect();
  if (mode != Themed::ttmNone)
    Themed::ThemeServices().DrawElement(mode, canvas.Handle(), Themed::ttbButtonHot, ClientRect(), &clip);
  else
    Themed::TCustomElPanel::Paint();
  if (!FShowSnapButton) return;
  const TRect left = GetLeftSnapButtonRect();
  // An empty rectangle means this button is not there.
  if (!Controls::IsRectEmpty(left)) PaintSnapButton(left, true, mode, clip);
  const TRect right = GetRightSnapButtonRect();
  if (!Controls::IsRectEmpty(right)) PaintSnapButton(right, false, mode, clip);
}

void TmyElButtonedSplitter::PaintSnapButton(const TRect& r, bool leftButton, Themed::TThemeMode mode,
                                            const TRect& clip) {
  Controls::TCanvas& canvas = Canvas();
  const Controls::HDC dc = canvas.Handle();
  const bool themed = mode != Themed::ttmNone;
  // The direction depends on whether this button's side is snapped at the moment, so the arrow can
  // change with the bar's state.
  const Themed::TArrowDirection direction =
      SnapArrowDirection(Axis().IsHorizontal(), leftButton, leftButton ? FSnappedLeft : FSnappedRight);

  const bool pushed = leftButton ? FLeftSnapButtonPushed : FRightSnapButtonPushed;
  TRect inner = r;
  if (themed) {
    // The themed look shows the press too: a button held down looks sunken.
    if (pushed) Themed::ThemeServices().DrawElement(mode, dc, Themed::ttbButtonPressed, r, &clip);
    // The edge comes after the pressed face so that it stays visible on top, and it sets inner to
    // what remains.
    Themed::ThemeServices().DrawThemeEdge(mode, dc, Themed::teToolBar, Themed::TP_BUTTON, Themed::TS_HOT, r,
                                          Themed::BDR_RAISEDOUTER, kButtonEdgeFlags, &inner);
  } else {
    Themed::DrawButtonFrame(dc, r, false, pushed, FSnapButtonColor, false, Themed::AllBorderSides);
    // One pixel goes to the frame and, after the fill, one more to a margin: a button 10 wide is
    // filled over 8 and leaves 6 for the face.
    Controls::InflateRect(inner, -1, -1);
    Themed::FillSolidRect(dc, inner, Controls::ColorToRGB(FSnapButtonColor));
    Controls::InflateRect(inner, -1, -1);
  }

  const TSnapButtonFace face = LayoutSnapButtonFace(inner, Width(), Height(), themed);
  if (!themed) canvas.Pen().SetColor(FSnapButtonDotColor);
  // Both steps must be above zero, or these loops would not end; an empty dot area draws nothing.
  for (int32_t x = face.DotArea.Left; x < face.DotArea.Right; x += face.DotStepX)
    for (int32_t y = face.DotArea.Top; y < face.DotArea.Bottom; y += face.DotStepY) {
      if (themed) {
        Themed::ThemeServices().DrawElement(mode, dc, Themed::ttbButtonHot, Controls::Rect(x, y, x + 1, y + 1), &clip);
      } else {
        canvas.MoveTo(x, y);
        // LineTo leaves out its end point, so this line sets a single pixel.
        canvas.LineTo(x, y + 1);
      }
    }

  for (const TRect& arrow : face.Arrows) {
    if (themed) {
      // The arrows use the normal state even while the button is held; the press shows in the face
      // behind them.
      const Themed::TThemedElementDetails details{Themed::teScrollBar, Themed::SBP_ARROWBTN, ArrowState(direction)};
      Themed::ThemeServices().DrawElement(mode, dc, details, arrow, &clip);
    } else {
      Themed::DrawArrow(&canvas, direction, arrow, FSnapButtonArrowColor, true);
    }
  }
}

}  // namespace myElSplit3
