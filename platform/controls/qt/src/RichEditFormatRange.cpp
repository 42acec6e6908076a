// FormatRange of TRichEdit: the text laid out for pages at screen
// resolution, as the control shows it, and drawn scaled to the device, so
// that a 10 point font is 10 points on paper. The layout is kept between
// calls until released or outdated.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

#include "backends/DocumentEditor.h"
#include "backends/DocumentPageLayout.h"
#include "controls/Forms.h"
#include "controls/Printers.h"
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"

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
  const qreal width = rc.Width() * layoutDpi / kTwipsPerInch;
  const qreal height = rc.Height() * layoutDpi / kTwipsPerInch;
  const TDocumentPageLayout& layout = FEditor->PageLayout(width);

  int32_t next = end;
  const std::vector<TLaidLine> lines = layout.LinesFrom(from, height, end, next);
  const qreal used = lines.empty() ? 0 : lines.back().Bottom - lines.front().Top;

  if (Render && !lines.empty()) {
    QPainter* painter = PainterOf(Range->hdc);
    if (painter == nullptr) throw EPrinter(u"FormatRange has no device to draw on");
    const double dpiX = GetDeviceCaps(Range->hdc, LOGPIXELSX);
    const double dpiY = GetDeviceCaps(Range->hdc, LOGPIXELSY);
    const qreal top = lines.front().Top;
    // Leaves out what precedes the first character on its line.
    QPainterPath clip;
    clip.addRect(QRectF(0, top, width, used));
    QTextCursor first(&layout.Document());
    first.setPosition(from);
    const QTextLine line = first.block().layout()->lineForTextPosition(from - first.block().position());
    if (line.isValid()) {
      const qreal x = line.cursorToX(from - first.block().position());
      if (x > 0) {
        QPainterPath before;
        before.addRect(QRectF(0, top, x, line.height()));
        clip = clip.subtracted(before);
      }
    }
    QAbstractTextDocumentLayout::PaintContext ctx;
    // Lines that only touch the page's edges belong to the pages before and
    // after; they are left out, not just clipped, so that the device never
    // receives their text.
    ctx.clip = QRectF(0, top + 0.25, width, std::max<qreal>(used - 0.5, 0.1));
    ctx.palette.setColor(QPalette::Text, ToQColor(Font().Color()));
    painter->save();
    painter->translate(rc.Left * dpiX / kTwipsPerInch, rc.Top * dpiY / kTwipsPerInch);
    painter->scale(dpiX / layoutDpi, dpiY / layoutDpi);
    painter->translate(0, -top);
    painter->setClipPath(clip, Qt::IntersectClip);
    layout.Document().documentLayout()->draw(painter, ctx);
    painter->restore();
  }
  rc.Bottom = rc.Top + static_cast<int32_t>(std::lround(used * kTwipsPerInch / layoutDpi));
  return next;
}

}  // namespace Controls
