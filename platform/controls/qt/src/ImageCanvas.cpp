// The canvas of an image, and TBitmap: a picture with one.
#include <QImage>
#include <QPainter>
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"
#include "controls/QtImage.h"
#include "rtl/Exception.h"

namespace Controls {

// ---- TImageCanvas ----

TImageCanvas::TImageCanvas(QImage& image) : FOwnPainter(std::make_unique<QPainter>()) {
  // An empty image has nothing to paint on; the canvas stays unbound.
  if (image.isNull() || !FOwnPainter->begin(&image)) return;
  // Bind saves the painter's state, which needs an active painter, so it follows a successful
  // begin. With the origin at (0, 0), canvas coordinates are image pixels.
  Bind(FOwnPainter.get(), Point(0, 0), Rect(0, 0, image.width(), image.height()));
}

// Unbinding has to happen here, while FOwnPainter still exists and is active, because it restores
// the painter's state. The base destructor runs after the member is gone and then finds nothing
// bound.
TImageCanvas::~TImageCanvas() {
  Unbind();
  if (FOwnPainter->isActive()) FOwnPainter->end();
}

// ---- TBitmap ----

TBitmapImage::TBitmapImage(QImage image) : FImage(std::move(image)) {}
// Members go in reverse order of declaration, so the canvas ends its painter before the image it
// paints on is destroyed.
TBitmapImage::~TBitmapImage() = default;

TCanvas& TBitmapImage::Canvas() {
  // The canvas keeps a painter open on FImage itself, so FImage must stay in place once this has
  // run.
  if (!FCanvas) FCanvas = std::make_unique<TImageCanvas>(FImage);
  return *FCanvas;
}

TBitmap BitmapFromImage(QImage image) { return TBitmap(std::make_unique<TBitmapImage>(std::move(image))); }

namespace {

// A negative side raises, and a zero side gives a null image, so a picture asked for as 0 x 50
// reports 0 for its height as well.
QImage WhiteImage(int32_t width, int32_t height) {
  if (width < 0 || height < 0)
    throw Rtl::Exception(u"Invalid picture size " + Rtl::IntToStr(width) + u" x " + Rtl::IntToStr(height));
  if (width == 0 || height == 0) return QImage();
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // QImage reports a failed allocation by being null, not by throwing.
  if (image.isNull())
    throw Rtl::Exception(u"Not enough memory for a picture of " + Rtl::IntToStr(width) + u" x " +
                         Rtl::IntToStr(height));
  // A new QImage's pixels are uninitialised until filled.
  image.fill(Qt::white);
  return image;
}

}  // namespace

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int32_t Width, int32_t Height) : FImage(std::make_unique<TBitmapImage>(WhiteImage(Width, Height))) {}
TBitmap::TBitmap(std::unique_ptr<TBitmapImage> Image) : FImage(std::move(Image)) {}

// A deep copy: the original's canvas may go on drawing into its pixels.
TBitmap::TBitmap(const TBitmap& other) : FImage(std::make_unique<TBitmapImage>(other.Image().Image().copy())) {}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  // Replacing FImage also destroys its canvas, so a reference obtained earlier from Canvas() on
  // the target dangles. Self-assignment leaves both in place.
  if (this != &other) FImage = std::make_unique<TBitmapImage>(other.Image().Image().copy());
  return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept = default;
TBitmap& TBitmap::operator=(TBitmap&& other) noexcept = default;
TBitmap::~TBitmap() = default;

// An empty picture (made empty, or moved from) gets its pixels when asked.
TBitmapImage& TBitmap::Image() const {
  // Creates the picture inside a const method, so even const calls such as Pixel or a comparison
  // may change FImage.
  if (!FImage) FImage = std::make_unique<TBitmapImage>(QImage());
  return *FImage;
}

// Answers 0 for an empty picture without creating one, unlike the calls that go through Image().
int32_t TBitmap::Width() const { return FImage ? FImage->Image().width() : 0; }
int32_t TBitmap::Height() const { return FImage ? FImage->Image().height() : 0; }

TColor TBitmap::Pixel(int32_t X, int32_t Y) const {
  const QImage& image = Image().Image();
  if (!image.rect().contains(X, Y)) return -1;
  return FromQColor(image.pixelColor(X, Y));
}

// Compares the pixels, not identity. Two empty pictures are equal, as both yield a null QImage.
bool TBitmap::operator==(const TBitmap& other) const { return Image().Image() == other.Image().Image(); }

TCanvas& TBitmap::Canvas() { return Image().Canvas(); }

void TBitmap::SaveToPng(const Rtl::String& FileName) const { SaveImageToPng(Image().Image(), FileName); }

}  // namespace Controls
