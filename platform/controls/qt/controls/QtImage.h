#pragma once
// Pictures as QImages, for the platform's Qt side, tests and Qt programs.
#include <QImage>
#include <memory>
#include "controls/Controls.h"
#include "controls/Graphics.h"

namespace Controls {

class TImageCanvas;

class TBitmapImage {
public:
  explicit TBitmapImage(QImage image);
  ~TBitmapImage();
  const QImage& Image() const { return FImage; }
  // Made on first use; drawing through it changes Image().
  TCanvas& Canvas();

private:
  QImage FImage;
  std::unique_ptr<TImageCanvas> FCanvas;
};

// A picture holding image (shared until either is drawn on).
TBitmap BitmapFromImage(QImage image);
inline const QImage& ImageOf(const TBitmap& bitmap) { return bitmap.Image().Image(); }

// Creates the control's window if needed (a QApplication must run) and
// renders it at its current size on white.
QImage PaintControlToImage(TWinControl& Control);
// Writes an image as TBitmap::SaveToPng does.
void SaveImageToPng(const QImage& Image, const Rtl::String& FileName);

}  // namespace Controls
