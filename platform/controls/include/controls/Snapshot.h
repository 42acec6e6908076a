#pragma once
// Paints a control and its children into a picture (tests, screenshots).
#include "controls/Controls.h"
#include "controls/Graphics.h"
#include "rtl/String.h"

namespace Controls {

// Creates the window if needed (a GUI application must run) and renders it at
// its current size on white.
TBitmap PaintControlToBitmap(TWinControl& Control);
// Writes the rendering as a PNG file, as TBitmap::SaveToPng.
void SaveControlToPng(TWinControl& Control, const Rtl::String& FileName);

}  // namespace Controls
