// Drawing on QPainter, shared by the screen, image and printer canvases.
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <cstdlib>
#include "controls/Forms.h"
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"
#include "rtl/Exception.h"

namespace Controls {

namespace {

QRect Q(const TRect& r) { return ToQRect(r); }

}  // namespace

// Restores a painter that is still bound, so that painter must be alive. A subclass that owns its
// painter has to unbind in its own destructor.
TPainterCanvas::~TPainterCanvas() { Unbind(); }

void TPainterCanvas::Bind(QPainter* painter, TPoint origin, const TRect& clip) {
  // Gives a previous painter its state back first, keeping each save paired with one restore. A
  // null painter then leaves the canvas unbound.
  Unbind();
  if (!painter) return;
  FPainter = painter;
  FClip = clip;
  FPainter->save();
  // The shift comes before the clip, so clip is read in canvas coordinates. Intersecting keeps the
  // clip already set, so a control's canvas cannot draw outside the window canvas it borrows.
  FPainter->translate(origin.X, origin.Y);
  FPainter->setClipRect(Q(clip), Qt::IntersectClip);
}

void TPainterCanvas::Unbind() {
  // Clearing FPainter afterwards makes a second Unbind harmless, which the destructors rely on.
  if (FPainter) FPainter->restore();
  FPainter = nullptr;
}

TRect TPainterCanvas::ClipRect() const { return FPainter ? FClip : TRect{}; }

QFont TPainterCanvas::DeviceFont() const { return ToQFont(Font()); }

QFontMetrics TPainterCanvas::DeviceMetrics(const QFont& font) const { return QFontMetrics(font); }

const QPaintDevice* TPainterCanvas::Device() const { return FPainter ? FPainter->device() : nullptr; }

void TPainterCanvas::FillRect(const TRect& R) {
  if (!FPainter || Brush().Style() == bsClear || IsRectEmpty(R)) return;
  FPainter->fillRect(Q(R), ToQColor(Brush().Color()));
}

// Draws with the brush, not the pen, one pixel wide and inside R: Right and Bottom are exclusive,
// hence the - 1.
void TPainterCanvas::FrameRect(const TRect& R) {
  if (!FPainter || IsRectEmpty(R)) return;
  const QColor c = ToQColor(Brush().Color());
  FPainter->fillRect(Q(Bounds(R.Left, R.Top, R.Width(), 1)), c);
  FPainter->fillRect(Q(Bounds(R.Left, R.Bottom - 1, R.Width(), 1)), c);
  FPainter->fillRect(Q(Bounds(R.Left, R.Top, 1, R.Height())), c);
  FPainter->fillRect(Q(Bounds(R.Right - 1, R.Top, 1, R.Height())), c);
}

void TPainterCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TRect r = Rect(X1, Y1, X2, Y2);
  // The interior is filled first and the pen's border painted over it. The border grows inwards:
  // for X from 0 to 20 and width 2, the right strip covers columns 18 and 19.
  FillRect(r);
  if (!FPainter || Pen().Style() == psClear || IsRectEmpty(r)) return;
  const QColor c = ToQColor(Pen().Color());
  const int32_t w = Pen().Width();
  FPainter->fillRect(Q(Bounds(r.Left, r.Top, r.Width(), w)), c);
  FPainter->fillRect(Q(Bounds(r.Left, r.Bottom - w, r.Width(), w)), c);
  FPainter->fillRect(Q(Bounds(r.Left, r.Top, w, r.Height())), c);
  FPainter->fillRect(Q(Bounds(r.Right - w, r.Top, w, r.Height())), c);
}

void TPainterCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (!FPainter || Points.empty()) return;
  QPolygon poly;
  for (const TPoint& p : Points) poly << ToQPoint(p);
  // Saved and restored so that the brush and pen set here do not stay on a painter that others
  // share.
  FPainter->save();
  FPainter->setBrush(Brush().Style() == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(Brush().Color())));
  FPainter->setPen(Pen().Style() == psClear ? QPen(Qt::NoPen) : QPen(ToQColor(Pen().Color()), Pen().Width()));
  FPainter->drawPolygon(poly);
  FPainter->restore();
}

void TPainterCanvas::DrawLine(TPoint From, TPoint To) {
  if (!FPainter || Pen().Style() == psClear) return;
  FPainter->save();
  QColor c = ToQColor(Pen().Color());
  if (Pen().Mode() == pmNot) {
    // Difference with white inverts each channel, so the pen's colour plays no part in this mode.
    FPainter->setCompositionMode(QPainter::CompositionMode_Difference);
    c = Qt::white;
  } else if (Pen().Mode() == pmXor) {
    FPainter->setCompositionMode(QPainter::CompositionMode_Difference);
  }
  // Walk the line pixel by pixel so the end point stays undrawn.
  const int32_t w = Pen().Width();
  // Integer line stepping: err weighs the horizontal against the vertical distance left. From (0,
  // 0) to (4, 2), dx is 4, dy is -2 and err starts at 2; the points drawn are (0, 0), (1, 1), (2,
  // 1) and (3, 2). Equal end points draw nothing.
  int32_t x = From.X, y = From.Y;
  const int32_t dx = std::abs(To.X - x), dy = -std::abs(To.Y - y);
  const int32_t sx = x < To.X ? 1 : -1, sy = y < To.Y ? 1 : -1;
  int32_t err = dx + dy;
  while (x != To.X || y != To.Y) {
    // Each point is a w by w square around the line: width 3 starts one pixel up and left, width 2
    // starts on the point and extends right and down.
    FPainter->fillRect(Q(Bounds(x - (w - 1) / 2, y - (w - 1) / 2, w, w)), c);
    // Computed once for both tests, so that one pass can step in x and y together, giving a
    // diagonal move.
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

TColor TPainterCanvas::Pixel(int32_t X, int32_t Y) const {
  // The device type is checked because the cast below is valid for a QImage only. Other devices,
  // and an unbound canvas, answer -1.
  if (!FPainter || !FPainter->device() || FPainter->device()->devType() != QInternal::Image) return -1;
  const auto* image = static_cast<const QImage*>(FPainter->device());
  // Maps through the shift made by Bind: with the origin at (10, 5), canvas point (2, 3) reads
  // image pixel (12, 8).
  const QPoint p = FPainter->deviceTransform().map(QPoint(X, Y));
  if (!image->rect().contains(p)) return -1;
  return FromQColor(image->pixelColor(p));
}

void TPainterCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) {
  if (!FPainter) return;
  FPainter->fillRect(Q(Bounds(X, Y, 1, 1)), ToQColor(Color));
}

TSize TPainterCanvas::TextExtent(const Rtl::String& Text) const {
  if (!HasGuiApplication()) throw Rtl::Exception(u"Text cannot be measured without a running application");
  const QFontMetrics fm = DeviceMetrics(DeviceFont());
  // Width is the advance, not the inked area, and height is the font's line height, so empty text
  // measures 0 wide but keeps its height.
  return TSize{fm.horizontalAdvance(ToQtString(Text)), fm.height()};
}

bool TPainterCanvas::ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* R, const Rtl::String& Text) {
  // Tested before the application is, so an unbound canvas returns false and does not raise.
  if (!FPainter) return false;
  // A picture can be drawn on in a program without an application, but
  // fonts exist only in one.
  if (!HasGuiApplication()) throw Rtl::Exception(u"Text cannot be drawn without a running application");
  const QFont font = DeviceFont();
  const QFontMetrics fm = DeviceMetrics(font);
  const QString text = ToQtString(Text);
  FPainter->save();
  // The opaque fill covers R even with a clear brush. The brush's style decides just the
  // background behind the text, which is painted after clipping and so stays within R when
  // ETO_CLIPPED is set.
  if (R && (Options & ETO_OPAQUE)) FPainter->fillRect(Q(*R), ToQColor(Brush().Color()));
  if (R && (Options & ETO_CLIPPED)) FPainter->setClipRect(Q(*R), Qt::IntersectClip);
  if (Brush().Style() != bsClear)
    FPainter->fillRect(Q(Bounds(X, Y, fm.horizontalAdvance(text), fm.height())), ToQColor(Brush().Color()));
  FPainter->setFont(font);
  FPainter->setPen(ToQColor(Font().Color()));
  // Y is the top of the text, while drawText expects the baseline: Y 20 with an ascent of 12 draws
  // at 32.
  FPainter->drawText(QPoint(X, Y + fm.ascent()), text);
  FPainter->restore();
  return true;
}

void TPainterCanvas::InvertRect(const TRect& R) {
  if (!FPainter || IsRectEmpty(R)) return;
  FPainter->save();
  // Inverting the same rectangle twice brings the opaque pixels below it back.
  FPainter->setCompositionMode(QPainter::CompositionMode_Difference);
  FPainter->fillRect(Q(R), Qt::white);
  FPainter->restore();
}

int32_t TPainterCanvas::PixelsPerInchX() const {
  // Device() is virtual, so a subclass can report a resolution and size even while no painter is
  // bound.
  const QPaintDevice* device = Device();
  return device ? device->logicalDpiX() : Screen()->PixelsPerInch();
}

int32_t TPainterCanvas::PixelsPerInchY() const {
  const QPaintDevice* device = Device();
  return device ? device->logicalDpiY() : Screen()->PixelsPerInch();
}

TSize TPainterCanvas::DeviceSize() const {
  const QPaintDevice* device = Device();
  if (!device) return TSize{Screen()->Width(), Screen()->Height()};
  return TSize{device->width(), device->height()};
}

QPainter* PainterOf(const TCanvas* DC) {
  // The cast gives null for a null DC as well as for a canvas of another kind, so callers need to
  // check just the result.
  const auto* canvas = dynamic_cast<const TPainterCanvas*>(DC);
  return canvas ? canvas->Painter() : nullptr;
}

}  // namespace Controls
