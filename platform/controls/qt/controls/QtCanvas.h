#pragma once
// The canvases on QPainter: a window being painted (screen), an image, and
// the base they share. The printer's canvas is built on the same base.
#include <QFont>
#include <QFontMetrics>
#include <memory>
#include "controls/Graphics.h"

class QImage;
class QPainter;
class QPaintDevice;

namespace Controls {

// Draws through the QPainter it is bound to; unbound it draws nothing.
class TPainterCanvas : public TCanvas {
public:
  ~TPainterCanvas() override;

  bool HandleAllocated() const override { return FPainter != nullptr; }
  TRect ClipRect() const override;
  void FillRect(const TRect& R) override;
  void FrameRect(const TRect& R) override;
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void Polygon(const std::vector<TPoint>& Points) override;
  // Readable where the painter draws into an image.
  TColor Pixel(int32_t X, int32_t Y) const override;
  void SetPixel(int32_t X, int32_t Y, TColor Color) override;
  // Both raise Rtl::Exception when no GUI application runs (no fonts).
  bool ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* R, const Rtl::String& Text) override;
  TSize TextExtent(const Rtl::String& Text) const override;
  void InvertRect(const TRect& R) override;
  // The painter's device; the screen's when unbound.
  int32_t PixelsPerInchX() const override;
  int32_t PixelsPerInchY() const override;
  TSize DeviceSize() const override;

  QPainter* Painter() const { return FPainter; }

protected:
  TPainterCanvas() = default;
  // Draws through painter from now on: canvas (0, 0) lies at origin of the
  // painter's current coordinates, and drawing stays inside clip (canvas
  // coordinates). The painter's state is restored by Unbind.
  void Bind(QPainter* painter, TPoint origin, const TRect& clip);
  void Unbind();
  void DrawLine(TPoint From, TPoint To) override;
  // The font text is drawn in, and the metrics it is measured and placed
  // with: pixels at the screen's resolution unless a device says otherwise.
  virtual QFont DeviceFont() const;
  virtual QFontMetrics DeviceMetrics(const QFont& font) const;
  // The device whose resolution and size the canvas reports; null: the screen.
  virtual const QPaintDevice* Device() const;

private:
  QPainter* FPainter = nullptr;
  TRect FClip;
};

// The canvas of a window being painted, and the canvas a control paints on
// (bound to the window's canvas while it paints). Unbound it measures text
// at the screen's resolution.
class TScreenCanvas : public TPainterCanvas {
public:
  TScreenCanvas() = default;
  // Bound to painter at its origin for the canvas's life.
  TScreenCanvas(QPainter& painter, const TRect& clip);
  void BeginPaint(QPainter* painter, TPoint origin, const TRect& clip);
  // Draws where surface draws (nothing if it draws nowhere), with (0, 0) at
  // origin of surface's coordinates.
  void BeginPaint(const TCanvas& surface, TPoint origin, const TRect& clip);
  void EndPaint() { Unbind(); }
};

// A canvas drawing into an image for as long as it lives.
class TImageCanvas : public TPainterCanvas {
public:
  explicit TImageCanvas(QImage& image);
  ~TImageCanvas() override;

private:
  std::unique_ptr<QPainter> FOwnPainter;
};

// The painter a canvas draws through now, or null (unbound, or not one of
// the platform's canvases).
QPainter* PainterOf(const TCanvas* DC);

}  // namespace Controls
