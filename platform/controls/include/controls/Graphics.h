#pragma once
// Drawing: fonts, brushes, pens and the canvas on which controls paint.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "controls/Types.h"
#include "rtl/Colors.h"
#include "rtl/String.h"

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

// A drawing surface: a window being painted, a picture in memory or a
// printer's page. The kinds of surface are the platform's own (screen,
// image, printer); a canvas that is on no surface draws nothing and still
// measures text when a GUI application runs.
class TCanvas {
public:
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
  // Whether the canvas is on a surface now.
  virtual bool HandleAllocated() const = 0;
  // The area that painting may touch, in canvas coordinates.
  virtual TRect ClipRect() const = 0;

  virtual void FillRect(const TRect& R) = 0;
  virtual void FrameRect(const TRect& R) = 0;
  virtual void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  virtual void Polygon(const std::vector<TPoint>& Points) = 0;
  void MoveTo(int32_t X, int32_t Y) { FPenPos = Point(X, Y); }
  // Draws from the pen position to (X, Y), the end point excluded.
  void LineTo(int32_t X, int32_t Y);
  TPoint PenPos() const { return FPenPos; }
  // The colour at (X, Y) where the surface can be read back; -1 elsewhere.
  virtual TColor Pixel(int32_t X, int32_t Y) const = 0;
  virtual void SetPixel(int32_t X, int32_t Y, TColor Color) = 0;

  // Text with its top-left corner at (X, Y); on the brush colour unless the
  // brush is bsClear. Moves the pen position to the end of the text.
  void TextOut(int32_t X, int32_t Y, const Rtl::String& Text);
  void TextRect(const TRect& R, int32_t X, int32_t Y, const Rtl::String& Text);
  // Options: ETO_CLIPPED clips to R, ETO_OPAQUE fills R with the brush first.
  virtual bool ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* R, const Rtl::String& Text) = 0;
  // Measured at the surface's resolution.
  virtual TSize TextExtent(const Rtl::String& Text) const = 0;
  int32_t TextWidth(const Rtl::String& Text) const { return TextExtent(Text).cx; }
  int32_t TextHeight(const Rtl::String& Text) const { return TextExtent(Text).cy; }

  // Inverts every pixel of the rectangle; twice restores them.
  virtual void InvertRect(const TRect& R) = 0;

  // The surface's dots per inch on each axis, and its size in pixels.
  virtual int32_t PixelsPerInchX() const = 0;
  virtual int32_t PixelsPerInchY() const = 0;
  virtual TSize DeviceSize() const = 0;

protected:
  TCanvas();
  // The line's pixels; the pen position has already moved on.
  virtual void DrawLine(TPoint From, TPoint To) = 0;

private:
  TBrush FBrush;
  TPen FPen;
  TFont FFont;
  TPoint FPenPos;
};

// The pixels of a picture, kept by the platform's Qt side.
class TBitmapImage;

// A picture in memory, white when made. Its canvas draws on it (text only
// while a GUI application runs: it raises Rtl::Exception otherwise); a copy
// is a picture of its own.
class TBitmap {
public:
  TBitmap();
  // Raises Rtl::Exception for a negative size or one too large to hold.
  TBitmap(int32_t Width, int32_t Height);
  explicit TBitmap(std::unique_ptr<TBitmapImage> Image);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  TBitmap(TBitmap&& other) noexcept;
  TBitmap& operator=(TBitmap&& other) noexcept;
  ~TBitmap();

  int32_t Width() const;
  int32_t Height() const;
  bool Empty() const { return Width() == 0 || Height() == 0; }
  // The colour at (X, Y); -1 outside the picture.
  TColor Pixel(int32_t X, int32_t Y) const;
  // Same size and same pixels.
  bool operator==(const TBitmap& other) const;
  // An image canvas on the picture, made on first use.
  TCanvas& Canvas();
  // Writes the picture as a PNG file: a file appears whole or not at all
  // (an exclusive sibling renamed into place), a device or FIFO is written
  // as it stands. Raises Rtl::Exception "Cannot write the image file" with
  // the name and the reason.
  void SaveToPng(const Rtl::String& FileName) const;

  // The pixels, for the platform's Qt side.
  TBitmapImage& Image() const;

private:
  mutable std::unique_ptr<TBitmapImage> FImage;
};

}  // namespace Controls
