// FormatRange of TRichEdit: the text laid out for pages at screen
// resolution, as the control shows it, and drawn scaled to the device, so
// that a 10 point font is 10 points on paper. The layout is kept between
// calls until released or outdated.
#include <algorithm>
#include <cmath>

#include "RichDocumentEditor.h"
#include "controls/Forms.h"
#include "controls/Printers.h"

namespace Controls {

namespace {

constexpr double kTwipsPerInch = 1440.0;

}  // namespace

int32_t TRichEdit::FormatRange(bool Render, FORMATRANGE* Range) {
  if (Range == nullptr) {
    FEditor->ReleasePageLayout();
    return 0;
  }
  FEditor->FlushFormats();
  const int32_t count = CharCount();
  const int32_t end = Range->chrg.cpMax < 0 ? count : std::min(Range->chrg.cpMax, count);
  const int32_t from = std::clamp(Range->chrg.cpMin, 0, count);
  if (from >= end && count > 0) return end;
  TRect& rc = Range->rc;
  if (rc.Width() <= 0 || rc.Height() <= 0) return from;

  const double layoutDpi = Screen()->PixelsPerInch();
  TPageRequest page{.From = from,
                    .End = end,
                    .Width = rc.Width() * layoutDpi / kTwipsPerInch,
                    .Height = rc.Height() * layoutDpi / kTwipsPerInch,
                    .Render = Render};
  if (Render) {
    const double dpiX = GetDeviceCaps(Range->hdc, LOGPIXELSX);
    const double dpiY = GetDeviceCaps(Range->hdc, LOGPIXELSY);
    page.Device = Range->hdc;
    page.OffsetX = rc.Left * dpiX / kTwipsPerInch;
    page.OffsetY = rc.Top * dpiY / kTwipsPerInch;
    page.ScaleX = dpiX / layoutDpi;
    page.ScaleY = dpiY / layoutDpi;
    page.Text = Font().Color();
  }
  const TPageResult laid = FEditor->LayOutPage(page);
  rc.Bottom = rc.Top + static_cast<int32_t>(std::lround(laid.Used * kTwipsPerInch / layoutDpi));
  return laid.Next;
}

}  // namespace Controls
