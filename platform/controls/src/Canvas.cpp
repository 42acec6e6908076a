// TFont and TCanvas on QPainter.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include "controls/QtBridge.h"
#include "rtl/Exception.h"

namespace Controls {

namespace {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  return static_cast<int32_t>(std::lround(static_cast<double>(a) * b / c));
}

QRect Q(const TRect& r) { return ToQRect(r); }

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
int32_t TFont::Height() const { return -MulDiv(FSize, Screen()->PixelsPerInch(), 72); }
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
void TFont::Assign(const TFont& other) {
  FName = other.FName;
  FSize = other.FSize;
  FColor = other.FColor;
  FStyle = other.FStyle;
  Changed();
}

// ---- TCanvas ----

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() { EndPaint(); }

bool TCanvas::HandleAllocated() const { return FPainter != nullptr; }
TRect TCanvas::ClipRect() const { return FPainter ? FClip : TRect{}; }

void TCanvas::BeginPaint(QPainter* painter, TPoint origin, const TRect& clip) {
  EndPaint();
  FPainter = painter;
  FOrigin = origin;
  FClip = clip;
  if (!FPainter) return;
  FPainter->save();
  FPainter->translate(origin.X, origin.Y);
  FPainter->setClipRect(Q(clip), Qt::IntersectClip);
}

void TCanvas::EndPaint() {
  if (FPainter) FPainter->restore();
  FPainter = nullptr;
}

bool TCanvas::PrepareDraw() const { return FPainter != nullptr; }

void TCanvas::FillRect(const TRect& R) {
  if (!PrepareDraw() || FBrush.Style() == bsClear || IsRectEmpty(R)) return;
  FPainter->fillRect(Q(R), ToQColor(FBrush.Color()));
}

void TCanvas::FrameRect(const TRect& R) {
  if (!PrepareDraw() || IsRectEmpty(R)) return;
  const QColor c = ToQColor(FBrush.Color());
  FPainter->fillRect(Q(Bounds(R.Left, R.Top, R.Width(), 1)), c);
  FPainter->fillRect(Q(Bounds(R.Left, R.Bottom - 1, R.Width(), 1)), c);
  FPainter->fillRect(Q(Bounds(R.Left, R.Top, 1, R.Height())), c);
  FPainter->fillRect(Q(Bounds(R.Right - 1, R.Top, 1, R.Height())), c);
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TRect r = Rect(X1, Y1, X2, Y2);
  FillRect(r);
  if (!PrepareDraw() || FPen.Style() == psClear || IsRectEmpty(r)) return;
  const QColor c = ToQColor(FPen.Color());
  const int32_t w = FPen.Width();
  FPainter->fillRect(Q(Bounds(r.Left, r.Top, r.Width(), w)), c);
  FPainter->fillRect(Q(Bounds(r.Left, r.Bottom - w, r.Width(), w)), c);
  FPainter->fillRect(Q(Bounds(r.Left, r.Top, w, r.Height())), c);
  FPainter->fillRect(Q(Bounds(r.Right - w, r.Top, w, r.Height())), c);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (!PrepareDraw() || Points.empty()) return;
  QPolygon poly;
  for (const TPoint& p : Points) poly << ToQPoint(p);
  FPainter->save();
  FPainter->setBrush(FBrush.Style() == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(FBrush.Color())));
  FPainter->setPen(FPen.Style() == psClear ? QPen(Qt::NoPen) : QPen(ToQColor(FPen.Color()), FPen.Width()));
  FPainter->drawPolygon(poly);
  FPainter->restore();
}

void TCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = Point(X, Y); }

void TCanvas::LineTo(int32_t X, int32_t Y) {
  const TPoint from = FPenPos;
  FPenPos = Point(X, Y);
  if (!PrepareDraw() || FPen.Style() == psClear) return;
  FPainter->save();
  QColor c = ToQColor(FPen.Color());
  if (FPen.Mode() == pmNot) {
    FPainter->setCompositionMode(QPainter::CompositionMode_Difference);
    c = Qt::white;
  } else if (FPen.Mode() == pmXor) {
    FPainter->setCompositionMode(QPainter::CompositionMode_Difference);
  }
  // Walk the line pixel by pixel so the end point stays undrawn.
  const int32_t w = FPen.Width();
  int32_t x = from.X, y = from.Y;
  const int32_t dx = std::abs(X - x), dy = -std::abs(Y - y);
  const int32_t sx = x < X ? 1 : -1, sy = y < Y ? 1 : -1;
  int32_t err = dx + dy;
  while (x != X || y != Y) {
    FPainter->fillRect(Q(Bounds(x - (w - 1) / 2, y - (w - 1) / 2, w, w)), c);
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  FPainter->restore();
}

TColor TCanvas::Pixel(int32_t X, int32_t Y) const {
  if (!FPainter) return -1;
  auto* image = dynamic_cast<QImage*>(FPainter->device());
  const QPoint p(X + FOrigin.X, Y + FOrigin.Y);
  if (!image || !image->rect().contains(p)) return -1;
  return FromQColor(image->pixelColor(p));
}

void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) {
  if (!PrepareDraw()) return;
  FPainter->fillRect(Q(Bounds(X, Y, 1, 1)), ToQColor(Color));
}

TSize TCanvas::TextExtent(const Rtl::String& Text) const {
  if (!HasGuiApplication()) throw Rtl::Exception(u"Text cannot be measured without a running application");
  const QFontMetrics fm(ToQFont(FFont));
  return TSize{fm.horizontalAdvance(ToQtString(Text)), fm.height()};
}

void TCanvas::TextOut(int32_t X, int32_t Y, const Rtl::String& Text) {
  ExtTextOut(X, Y, 0, nullptr, Text);
  FPenPos = Point(X + TextWidth(Text), Y);
}

void TCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, const Rtl::String& Text) {
  ExtTextOut(X, Y, ETO_CLIPPED | (FBrush.Style() == bsClear ? 0u : ETO_OPAQUE), &R, Text);
}

bool TCanvas::ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* R, const Rtl::String& Text) {
  if (!PrepareDraw()) return false;
  const QFont font = ToQFont(FFont);
  const QFontMetrics fm(font);
  const QString text = ToQtString(Text);
  FPainter->save();
  if (R && (Options & ETO_OPAQUE)) FPainter->fillRect(Q(*R), ToQColor(FBrush.Color()));
  if (R && (Options & ETO_CLIPPED)) FPainter->setClipRect(Q(*R), Qt::IntersectClip);
  if (FBrush.Style() != bsClear)
    FPainter->fillRect(Q(Bounds(X, Y, fm.horizontalAdvance(text), fm.height())), ToQColor(FBrush.Color()));
  FPainter->setFont(font);
  FPainter->setPen(ToQColor(FFont.Color()));
  FPainter->drawText(QPoint(X, Y + fm.ascent()), text);
  FPainter->restore();
  return true;
}

void TCanvas::InvertRect(const TRect& R) {
  if (!PrepareDraw() || IsRectEmpty(R)) return;
  FPainter->save();
  FPainter->setCompositionMode(QPainter::CompositionMode_Difference);
  FPainter->fillRect(Q(R), Qt::white);
  FPainter->restore();
}

// ---- TImageCanvas ----

TImageCanvas::TImageCanvas(QImage& image) : FOwnPainter(std::make_unique<QPainter>(&image)) {
  BeginPaint(FOwnPainter.get(), Point(0, 0), Rect(0, 0, image.width(), image.height()));
}

TImageCanvas::~TImageCanvas() {
  EndPaint();
  FOwnPainter->end();
}

}  // namespace Controls
