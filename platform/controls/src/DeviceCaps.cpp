// Device queries of any canvas, answered by the canvas's surface.
#include "controls/Forms.h"
#include "controls/Printers.h"

namespace Controls {

// A null DC asks about the screen. The full and the printable size give the same number, and an
// unknown index gives 0.
int32_t GetDeviceCaps(HDC DC, int32_t Index) {
  switch (Index) {
    case LOGPIXELSX: return DC ? DC->PixelsPerInchX() : Screen()->PixelsPerInch();
    case LOGPIXELSY: return DC ? DC->PixelsPerInchY() : Screen()->PixelsPerInch();
    case HORZRES:
    case PHYSICALWIDTH: return DC ? DC->DeviceSize().cx : Screen()->Width();
    case VERTRES:
    case PHYSICALHEIGHT: return DC ? DC->DeviceSize().cy : Screen()->Height();
    default: return 0;
  }
}

TRect PixelsToTwips(const TRect& R, int32_t PixelsPerInchX, int32_t PixelsPerInchY) {
  if (PixelsPerInchX <= 0 || PixelsPerInchY <= 0) throw EPrinter(u"The device has no resolution");
  // Multiplied in 64 bits before dividing, as v * 1440 leaves the 32-bit range above about 1.49
  // million. The division truncates toward zero: 100 pixels at 96 per inch are 1500 twips.
  const auto x = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * 1440 / PixelsPerInchX); };
  const auto y = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * 1440 / PixelsPerInchY); };
  return Rect(x(R.Left), y(R.Top), x(R.Right), y(R.Bottom));
}

// One pixel per unit is the sole mode, so the mode returned as the previous one is MM_TEXT as
// well.
int32_t SetMapMode(HDC, int32_t Mode) {
  if (Mode != MM_TEXT) throw EPrinter(u"Mapping mode not supported: " + Rtl::IntToStr(Mode));
  return MM_TEXT;
}

}  // namespace Controls
