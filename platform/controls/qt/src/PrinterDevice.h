#pragma once
// The Qt side of TPrinter: its device, the painter of a job in progress,
// and the canvas that draws through that painter.
#include <QPainter>
#include <QPrinter>
#include <memory>
#include "controls/Printers.h"
#include "controls/QtCanvas.h"

namespace Controls {

class TPrinterDevice {
public:
  std::unique_ptr<QPrinter> Printer;
  // Set while a job is in progress.
  std::unique_ptr<QPainter> Painter;
};

// Measures and draws text in points on the printer's device, reports the
// printer's resolution and sheet whether or not a job is in progress, and
// draws only during a job; text outside one raises EPrinter.
class TPrinterCanvas : public TPainterCanvas {
public:
  explicit TPrinterCanvas(TPrinter& printer);
  bool ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* R, const Rtl::String& Text) override;
  TSize TextExtent(const Rtl::String& Text) const override;
  TSize DeviceSize() const override;
  // The job's page, or nothing.
  void BeginPage(QPainter* painter, const TRect& sheet) { Bind(painter, Point(0, 0), sheet); }
  void EndPage() { Unbind(); }

protected:
  QFont DeviceFont() const override;
  QFontMetrics DeviceMetrics(const QFont& font) const override;
  const QPaintDevice* Device() const override;

private:
  TPrinter& FPrinter;
};

}  // namespace Controls
