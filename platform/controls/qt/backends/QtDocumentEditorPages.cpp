// Pages of the document editor: the text laid out for pages at screen
// resolution, as the control shows it, and drawn scaled to the device, so
// that a 10 point font is 10 points on paper.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextLayout>

#include "backends/DocumentPageLayout.h"
#include "backends/QtDocumentEditor.h"
#include "controls/Printers.h"
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"

namespace Controls {

const TDocumentPageLayout& TQtDocumentEditor::PageLayout(qreal width) {
  FlushFormats();
  if (!FPageLayout || !FPageLayout->Fits(*FDoc, FOverlay.get(), width))
    FPageLayout = std::make_unique<TDocumentPageLayout>(*FDoc, FOverlay.get(), width);
  return *FPageLayout;
}

void TQtDocumentEditor::ReleasePageLayout() { FPageLayout.reset(); }

TPageResult TQtDocumentEditor::LayOutPage(const TPageRequest& request) {
  const qreal width = request.Width;
  const int32_t from = request.From;
  const TDocumentPageLayout& layout = PageLayout(width);

  int32_t next = request.End;
  const std::vector<TLaidLine> lines = layout.LinesFrom(from, request.Height, request.End, next);
  const qreal used = lines.empty() ? 0 : lines.back().Bottom - lines.front().Top;

  if (request.Render && !lines.empty()) {
    QPainter* painter = PainterOf(request.Device);
    if (painter == nullptr) throw EPrinter(u"FormatRange has no device to draw on");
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
    ctx.palette.setColor(QPalette::Text, ToQColor(request.Text));
    painter->save();
    painter->translate(request.OffsetX, request.OffsetY);
    painter->scale(request.ScaleX, request.ScaleY);
    painter->translate(0, -top);
    painter->setClipPath(clip, Qt::IntersectClip);
    layout.Document().documentLayout()->draw(painter, ctx);
    painter->restore();
  }
  return {.Next = next, .Used = used};
}

}  // namespace Controls
