// The printer's canvas: text at the printer's resolution, the printer's
// device whether or not a job is in progress.
#include <QFontMetrics>
#include <QPrinter>
#include "PrinterDevice.h"
#include "controls/QtBridge.h"

namespace Controls {

TPrinterCanvas::TPrinterCanvas(TPrinter& printer) : FPrinter(printer) {
  // Text lies on the paper as it is until a brush colour is chosen.
  Brush().SetStyle(bsClear);
}

// The canvas font in points, so that the device it is used on sizes it.
QFont TPrinterCanvas::DeviceFont() const {
  QFont f = ToQFont(Font());
  f.setPointSizeF(Font().Size() > 0 ? Font().Size() : 1);
  return f;
}

QFontMetrics TPrinterCanvas::DeviceMetrics(const QFont& font) const {
  return QFontMetrics(font, FPrinter.Device().Printer.get());
}

const QPaintDevice* TPrinterCanvas::Device() const { return FPrinter.Device().Printer.get(); }

TSize TPrinterCanvas::DeviceSize() const { return TSize{FPrinter.PageWidth(), FPrinter.PageHeight()}; }

TSize TPrinterCanvas::TextExtent(const Rtl::String& Text) const {
  if (!HasGuiApplication()) throw EPrinter(u"Text cannot be measured without a running application");
  return TPainterCanvas::TextExtent(Text);
}

bool TPrinterCanvas::ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* R, const Rtl::String& Text) {
  if (!HandleAllocated()) throw EPrinter(u"Printing not in progress");
  return TPainterCanvas::ExtTextOut(X, Y, Options, R, Text);
}

}  // namespace Controls
