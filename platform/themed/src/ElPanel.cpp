// TCustomElPanel: bevels and the classic panel look.
#include "themed/ElPanel.h"

#include <algorithm>

namespace Themed {

using namespace Controls;

namespace {

bool gThemesAvailable = true;

// Light comes from the top left, so a lowered cut has its shadow there. Every other value gets the
// raised colours, bvNone included, which is why Paint tests for bvNone before calling.
void BevelColors(TBevelCut cut, TColor& top, TColor& bottom) {
  top = cut == bvLowered ? Rtl::clBtnShadow : Rtl::clBtnHighlight;
  bottom = cut == bvLowered ? Rtl::clBtnHighlight : Rtl::clBtnShadow;
}

// A frame of the given width: top and left in one colour, bottom and right
// in the other; R shrinks by the width.
void Frame3D(TCanvas& c, TRect& R, TColor top, TColor bottom, int32_t width) {
  // Each pass draws a ring one pixel wide and moves R inwards, so width 2 turns a 10 by 10
  // rectangle into 6 by 6. The loop ends once R is empty, however large the width is.
  for (int32_t i = 0; i < width && !IsRectEmpty(R); ++i) {
    c.Brush().SetColor(top);
    // The top and left lines stop one pixel short; the top right and bottom left corners belong to
    // the second colour.
    c.FillRect(Rect(R.Left, R.Top, R.Right - 1, R.Top + 1));
    c.FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom - 1));
    c.Brush().SetColor(bottom);
    c.FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
    c.FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom));
    InflateRect(R, -1, -1);
  }
}

}  // namespace

bool ThemesAvailable() { return gThemesAvailable; }
void SetThemesAvailable(bool v) { gThemesAvailable = v; }

TCustomElPanel::TCustomElPanel(Rtl::TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks |
                  csReplicatable);
  SetBounds(0, 0, 185, 41);
}

TCustomElPanel::~TCustomElPanel() = default;

Rtl::String TCustomElPanel::ClassName() const { return u"TCustomElPanel"; }

// A bevel or border change moves the aligned children and the look.
template <class T>
void TCustomElPanel::ChangeFrame(T& field, T value) {
  if (value == field) return;
  // The field must be stored before Realign, since AdjustClientRect computes the children's room
  // from it.
  field = value;
  Realign();
  Invalidate();
}

void TCustomElPanel::SetBevelInner(TBevelCut v) { ChangeFrame(FBevelInner, v); }
void TCustomElPanel::SetBevelOuter(TBevelCut v) { ChangeFrame(FBevelOuter, v); }
void TCustomElPanel::SetBevelWidth(int32_t v) { ChangeFrame(FBevelWidth, std::max(1, v)); }
void TCustomElPanel::SetBorderWidth(int32_t v) { ChangeFrame(FBorderWidth, std::max(0, v)); }

void TCustomElPanel::SetUseXPThemes(bool Value) {
  if (Value == FUseXPThemes) return;
  FUseXPThemes = Value;
  // No Realign is needed: AdjustClientRect does not look at the theme setting.
  Invalidate();
}

TThemeMode TCustomElPanel::UseThemeMode() const {
  return FUseXPThemes && ThemesAvailable() ? ttmPlatform : ttmNone;
}

void TCustomElPanel::AdjustClientRect(TRect& R) {
  TCustomControl::AdjustClientRect(R);
  InflateRect(R, -FBorderWidth, -FBorderWidth);
  // These insets have to match the frames Paint draws. With a border of 2, a bevel width of 1 and
  // both bevels on, each side loses 2 + 1 + 1 = 4 pixels.
  int32_t bevel = 0;
  if (FBevelOuter != bvNone) bevel += FBevelWidth;
  if (FBevelInner != bvNone) bevel += FBevelWidth;
  InflateRect(R, -bevel, -bevel);
}

void TCustomElPanel::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  TColor top, bottom;
  if (FBevelOuter != bvNone) {
    BevelColors(FBevelOuter, top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  // Frame3D shrinks r each time, so the call order sets the nesting: outer bevel, border in the
  // panel's own colour, inner bevel, then the face.
  Frame3D(c, r, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) {
    BevelColors(FBevelInner, top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  c.Brush().SetColor(Color());
  c.FillRect(r);
  if (!Caption().empty()) {
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(Font());
    const TSize ext = c.TextExtent(Caption());
    // Centred in what the frames left: a caption 40 wide in a face 100 wide starts 30 pixels in.
    // One wider than the face gets a negative offset and starts left of it.
    c.TextRect(r, r.Left + (r.Width() - ext.cx) / 2, r.Top + (r.Height() - ext.cy) / 2, Caption());
    // The fills above set only the brush colour, so the solid style has to be put back for later
    // drawing on this canvas.
    c.Brush().SetStyle(bsSolid);
  }
}

}  // namespace Themed
