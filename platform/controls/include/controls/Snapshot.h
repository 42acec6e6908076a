#pragma once
// Paints a control and its children into an image (tests, screenshots).
#include "controls/Controls.h"
#include "rtl/String.h"

class QImage;

namespace Controls {

// Creates the window if needed (a QApplication must run) and renders it at
// its current size. The caller includes <QImage> to use the result.
QImage PaintControlToImage(TWinControl& Control);
// Writes the rendering as a PNG file; raises Rtl::Exception on failure.
void SaveControlToPng(TWinControl& Control, const Rtl::String& FileName);

}  // namespace Controls
