// TFont, and what every canvas does the same way on top of its surface.
#include <cmath>
#include <cstdlib>
#include "controls/Forms.h"
#include "controls/Graphics.h"

namespace Controls {

namespace {

// Works in double, so a * b can't overflow int32_t, and rounds to the nearest integer with halves
// away from zero. c must not be 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  return static_cast<int32_t>(std::lround(static_cast<double>(a) * b / c));
}

}  // namespace

// ---- TFont ----

TFont::TFont() : FName(u"DejaVu Sans"), FSize(8), FColor(Rtl::clWindowText) {}

void TFont::Changed() {
  if (OnChange) OnChange();
}
void TFont::SetName(const Rtl::String& v) {
  if (v == FName) return;
  FName = v;
  Changed();
}
void TFont::SetSize(int32_t v) {
  if (v == FSize) return;
  FSize = v;
  Changed();
}
// Points to pixels, returned negative: size 8 at 96 pixels per inch is 10.67, so -11.
int32_t TFont::Height() const { return -MulDiv(FSize, Screen()->PixelsPerInch(), 72); }
// The sign of v is dropped. Only whole points are stored, so a height may not read back as set: at
// 96 pixels per inch, 10 gives 7.5, stored as 8, and Height then returns -11.
void TFont::SetHeight(int32_t v) { SetSize(MulDiv(std::abs(v), 72, Screen()->PixelsPerInch())); }
void TFont::SetColor(TColor v) {
  if (v == FColor) return;
  FColor = v;
  Changed();
}
void TFont::SetStyle(TFontStyles v) {
  if (v == FStyle) return;
  FStyle = v;
  Changed();
}
// Leaves this font's own OnChange in place and calls it once for the four fields, even when
// nothing differed.
void TFont::Assign(const TFont& other) {
  FName = other.FName;
  FSize = other.FSize;
  FColor = other.FColor;
  FStyle = other.FStyle;
  Changed();
}

// ---- TCanvas ----

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::LineTo(int32_t X, int32_t Y) {
  const TPoint from = FPenPos;
  FPenPos = Point(X, Y);
  DrawLine(from, FPenPos);
}

void TCanvas::TextOut(int32_t X, int32_t Y, const Rtl::String& Text) {
  ExtTextOut(X, Y, 0, nullptr, Text);
  FPenPos = Point(X + TextWidth(Text), Y);
}

void TCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, const Rtl::String& Text) {
  ExtTextOut(X, Y, ETO_CLIPPED | (FBrush.Style() == bsClear ? 0u : ETO_OPAQUE), &R, Text);
}

}  // namespace Controls
