// Text on the printer's canvas at the printer's resolution, and the device
// queries of any canvas.
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>

#include "controls/Forms.h"
#include "controls/Printers.h"
#include "controls/QtBridge.h"

namespace Controls {

namespace {

// The canvas font in points, so that the device it is used on sizes it.
QFont PrinterFont(const TFont& font) {
  QFont f = ToQFont(font);
  f.setPointSizeF(font.Size() > 0 ? font.Size() : 1);
  return f;
}

const QPaintDevice* DeviceOf(HDC DC) {
  if (DC == nullptr) return nullptr;
  if (const auto* pc = dynamic_cast<const TPrinterCanvas*>(DC)) return &pc->Printer().Device();
  return DC->Painter() ? DC->Painter()->device() : nullptr;
}

}  // namespace

TSize TPrinterCanvas::TextExtent(const Rtl::String& Text) const {
  if (!HasGuiApplication()) throw EPrinter(u"Text cannot be measured without a running application");
  const QFontMetrics fm(PrinterFont(Font()), &FPrinter.Device());
  return TSize{fm.horizontalAdvance(ToQtString(Text)), fm.height()};
}

void TPrinterCanvas::TextOut(int32_t X, int32_t Y, const Rtl::String& Text) {
  QPainter* painter = Painter();
  if (painter == nullptr) throw EPrinter(u"Printing not in progress");
  const QFont font = PrinterFont(Font());
  const QFontMetrics fm(font, &FPrinter.Device());
  painter->save();
  painter->setFont(font);
  painter->setPen(ToQColor(Font().Color()));
  painter->drawText(QPoint(X, Y + fm.ascent()), ToQtString(Text));
  painter->restore();
  MoveTo(X + fm.horizontalAdvance(ToQtString(Text)), Y);
}

int32_t GetDeviceCaps(HDC DC, int32_t Index) {
  const QPaintDevice* device = DeviceOf(DC);
  const auto* printer = dynamic_cast<const TPrinterCanvas*>(DC);
  const int32_t screenDpi = Screen()->PixelsPerInch();
  switch (Index) {
    case LOGPIXELSX: return device ? device->logicalDpiX() : screenDpi;
    case LOGPIXELSY: return device ? device->logicalDpiY() : screenDpi;
    case HORZRES:
    case PHYSICALWIDTH:
      if (printer) return printer->Printer().PageWidth();
      return device ? device->width() : Screen()->Width();
    case VERTRES:
    case PHYSICALHEIGHT:
      if (printer) return printer->Printer().PageHeight();
      return device ? device->height() : Screen()->Height();
    default: return 0;
  }
}

TRect PixelsToTwips(const TRect& R, int32_t PixelsPerInchX, int32_t PixelsPerInchY) {
  if (PixelsPerInchX <= 0 || PixelsPerInchY <= 0) throw EPrinter(u"The device has no resolution");
  const auto x = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * 1440 / PixelsPerInchX); };
  const auto y = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * 1440 / PixelsPerInchY); };
  return Rect(x(R.Left), y(R.Top), x(R.Right), y(R.Bottom));
}

int32_t SetMapMode(HDC, int32_t Mode) {
  if (Mode != MM_TEXT) throw EPrinter(u"Mapping mode not supported: " + Rtl::IntToStr(Mode));
  return MM_TEXT;
}

}  // namespace Controls
