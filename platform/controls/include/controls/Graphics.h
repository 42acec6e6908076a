#pragma once
// Drawing: fonts, brushes, pens and the canvas on which controls paint.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "controls/Types.h"
#include "rtl/Colors.h"
#include "rtl/String.h"

class QPainter;
class QImage;

namespace Controls {

using Rtl::TColor;

// System colours come from the application palette when a GUI application
// runs, otherwise from fixed classic values; other colours pass unchanged.
TColor ColorToRGB(TColor Color);
// The fixed classic value of system colour n (0..30).
TColor ClassicSysColor(int32_t n);

enum TFontStyleFlag : uint32_t { fsBold = 1u << 0, fsItalic = 1u << 1, fsUnderline = 1u << 2, fsStrikeOut = 1u << 3 };
using TFontStyles = uint32_t;

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
// pmNot and pmXor invert what is under the pen, so drawing twice restores it.
enum TPenMode { pmCopy, pmNot, pmXor };

enum TBevelCut { bvNone = 0, bvLowered = 1, bvRaised = 2, bvSpace = 3 };

class TFont {
public:
  TFont();
  const Rtl::String& Name() const { return FName; }
  void SetName(const Rtl::String& v);
  // Points; pixels are Size * PixelsPerInch / 72.
  int32_t Size() const { return FSize; }
  void SetSize(int32_t v);
  // Negative: character height in pixels (the usual way a size is kept).
  int32_t Height() const;
  void SetHeight(int32_t v);
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles v);
  void Assign(const TFont& other);
  std::function<void()> OnChange;

private:
  void Changed();
  Rtl::String FName;
  int32_t FSize;
  TColor FColor;
  TFontStyles FStyle = 0;
};

class TBrush {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor v) {
    FColor = v;
    FStyle = bsSolid;
  }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle v) { FStyle = v; }

private:
  TColor FColor = Rtl::clWhite;
  TBrushStyle FStyle = bsSolid;
};

class TPen {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t v) { FWidth = v < 1 ? 1 : v; }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle v) { FStyle = v; }
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode v) { FMode = v; }

private:
  TColor FColor = Rtl::clBlack;
  int32_t FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

constexpr uint32_t ETO_OPAQUE = 0x0002;
constexpr uint32_t ETO_CLIPPED = 0x0004;

class TCanvas;
// A drawing surface handle; here the canvas itself.
using HDC = TCanvas*;

// Draws on the painter it is bound to. A canvas that is not bound draws
// nothing; it still measures text when a GUI application runs.
class TCanvas {
public:
  TCanvas();
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }
  TFont& Font() { return FFont; }
  const TBrush& Brush() const { return FBrush; }
  const TPen& Pen() const { return FPen; }
  const TFont& Font() const { return FFont; }

  HDC Handle() { return this; }
  bool HandleAllocated() const;
  // The area that painting may touch, in canvas coordinates.
  TRect ClipRect() const;

  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Polygon(const std::vector<TPoint>& Points);
  void MoveTo(int32_t X, int32_t Y);
  // Draws from the pen position to (X, Y), the end point excluded.
  void LineTo(int32_t X, int32_t Y);
  TPoint PenPos() const { return FPenPos; }
  TColor Pixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, TColor Color);

  // Text with its top-left corner at (X, Y); on the brush colour unless the
  // brush is bsClear. Moves the pen position to the end of the text.
  void TextOut(int32_t X, int32_t Y, const Rtl::String& Text);
  void TextRect(const TRect& R, int32_t X, int32_t Y, const Rtl::String& Text);
  // Options: ETO_CLIPPED clips to R, ETO_OPAQUE fills R with the brush first.
  bool ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* R, const Rtl::String& Text);
  TSize TextExtent(const Rtl::String& Text) const;
  int32_t TextWidth(const Rtl::String& Text) const { return TextExtent(Text).cx; }
  int32_t TextHeight(const Rtl::String& Text) const { return TextExtent(Text).cy; }

  // Inverts every pixel of the rectangle; twice restores them.
  void InvertRect(const TRect& R);

  // Binding to a painter (Qt-side code only). Origin is where canvas
  // coordinate (0, 0) lies on the painter's device; Clip limits drawing.
  void BeginPaint(QPainter* painter, TPoint origin, const TRect& clip);
  void EndPaint();
  QPainter* Painter() const { return FPainter; }

private:
  bool PrepareDraw() const;
  TBrush FBrush;
  TPen FPen;
  TFont FFont;
  TPoint FPenPos;
  QPainter* FPainter = nullptr;
  TPoint FOrigin;
  TRect FClip;
};

// A canvas drawing into an image (tests, screenshots, printing previews).
class TImageCanvas : public TCanvas {
public:
  explicit TImageCanvas(QImage& image);
  ~TImageCanvas() override;

private:
  std::unique_ptr<QPainter> FOwnPainter;
};

}  // namespace Controls
