#pragma once
// Paints a control and its children into an image (tests, screenshots).
#include "controls/Controls.h"
#include "rtl/String.h"

class QImage;

namespace Controls {

// Creates the window if needed (a QApplication must run) and renders it at
// its current size. The caller includes <QImage> to use the result.
QImage PaintControlToImage(TWinControl& Control);
// Writes an image as a PNG file: a file appears whole or not at all (an
// exclusive sibling renamed into place), a device or FIFO is written as it
// stands. Raises Rtl::Exception "Cannot write the image file" with the
// name and the reason.
void SaveImageToPng(const QImage& Image, const Rtl::String& FileName);
// Writes the rendering as a PNG file, as SaveImageToPng.
void SaveControlToPng(TWinControl& Control, const Rtl::String& FileName);

}  // namespace Controls
