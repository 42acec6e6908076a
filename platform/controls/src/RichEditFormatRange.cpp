// FormatRange of TRichEdit: page layout of the text for printing. A copy of
// the document is laid out at screen resolution, as the control shows it,
// and drawn scaled to the device, so that a 10 point font is 10 points on
// paper. The copy is kept between calls until released or outdated.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

#include "RichEditImpl.h"
#include "controls/Forms.h"
#include "controls/Printers.h"
#include "controls/QtCanvas.h"

namespace Controls {

namespace {

constexpr double kTwipsPerInch = 1440.0;

// A laid-out line of the copy, in layout units.
struct TLaidLine {
  int32_t Start;  // document position of its first character
  qreal Top;
  qreal Bottom;
};

}  // namespace

class TFormatRangeCache {
public:
  TFormatRangeCache(const TRichEditImpl& impl, qreal width)
      : Revision(impl.Doc->revision()), OverlayRevision(impl.Overlay->Revision()), Width(width) {
    Doc.reset(impl.Doc->clone());
    Doc->setDefaultFont(impl.Doc->defaultFont());
    Doc->setDocumentMargin(0);
    // The copy draws the overlay (and the detected URLs) as the screen does.
    impl.Overlay->DrawInto(*Doc);
    Doc->setTextWidth(width);
    Doc->documentLayout()->documentSize();  // lays the whole copy out once
  }

  bool Fits(const TRichEditImpl& impl, qreal width) const {
    return Revision == impl.Doc->revision() && OverlayRevision == impl.Overlay->Revision() &&
           std::abs(Width - width) < 1e-6;
  }

  // The lines from the one holding position on, until one lies beyond
  // height below the first or starts at or after end.
  std::vector<TLaidLine> LinesFrom(int32_t position, qreal height, int32_t end, int32_t& next) const {
    std::vector<TLaidLine> lines;
    next = end;
    QAbstractTextDocumentLayout* layout = Doc->documentLayout();
    qreal firstTop = 0;
    for (QTextBlock block = Doc->findBlock(position); block.isValid(); block = block.next()) {
      const QTextLayout* tl = block.layout();
      const qreal blockTop = layout->blockBoundingRect(block).top();
      for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const int32_t start = block.position() + line.textStart();
        if (lines.empty() && i + 1 < tl->lineCount() && block.position() + tl->lineAt(i + 1).textStart() <= position)
          continue;
        if (start >= end) return lines;
        const qreal top = blockTop + line.y();
        if (lines.empty()) firstTop = top;
        const qreal bottom = top + line.height();
        if (bottom - firstTop > height + 1e-6) {
          next = lines.empty() ? position : start;
          return lines;
        }
        lines.push_back({std::max(start, position), top, bottom});
      }
    }
    return lines;
  }

  std::unique_ptr<QTextDocument> Doc;
  int Revision;
  uint64_t OverlayRevision;
  qreal Width;
};

int32_t TRichEdit::FormatRange(bool Render, FORMATRANGE* Range) {
  if (Range == nullptr) {
    FFormatCache.reset();
    return 0;
  }
  FImpl->FlushFormats();
  const int32_t count = CharCount();
  const int32_t end = Range->chrg.cpMax < 0 ? count : std::min(Range->chrg.cpMax, count);
  const int32_t from = std::clamp(Range->chrg.cpMin, 0, count);
  if (from >= end && count > 0) return end;
  TRect& rc = Range->rc;
  if (rc.Width() <= 0 || rc.Height() <= 0) return from;

  const double layoutDpi = Screen()->PixelsPerInch();
  const qreal width = rc.Width() * layoutDpi / kTwipsPerInch;
  const qreal height = rc.Height() * layoutDpi / kTwipsPerInch;
  if (!FFormatCache || !FFormatCache->Fits(*FImpl, width))
    FFormatCache = std::make_shared<TFormatRangeCache>(*FImpl, width);

  int32_t next = end;
  const std::vector<TLaidLine> lines = FFormatCache->LinesFrom(from, height, end, next);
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
    QTextCursor first(FFormatCache->Doc.get());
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
    FFormatCache->Doc->documentLayout()->draw(painter, ctx);
    painter->restore();
  }
  rc.Bottom = rc.Top + static_cast<int32_t>(std::lround(used * kTwipsPerInch / layoutDpi));
  return next;
}

}  // namespace Controls
