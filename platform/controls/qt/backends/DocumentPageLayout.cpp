/*
 * Lays out a private clone of an editor's document at a fixed width and cuts it into pages of
 * lines. The constructor does the layout once and records the revisions and width it was made
 * from, which Fits compares to tell whether the copy can be kept. LinesFrom reads positions from
 * that finished layout, and the next it returns is the position to pass for the following page.
 */
#include "backends/DocumentPageLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

#include "backends/DocumentFormatOverlay.h"

namespace Controls {

TDocumentPageLayout::TDocumentPageLayout(const QTextDocument& doc, const TFormatOverlay* overlay, qreal width)
    : FRevision(doc.revision()), FOverlayRevision(overlay ? overlay->Revision() : 0), FWidth(width) {
  FDoc.reset(doc.clone());
  FDoc->setDefaultFont(doc.defaultFont());
  FDoc->setDocumentMargin(0);
  // The copy draws the overlay (and the detected URLs) as the screen does.
  if (overlay) overlay->DrawInto(*FDoc);
  FDoc->setTextWidth(width);
  FDoc->documentLayout()->documentSize();  // lays the whole copy out once
}

bool TDocumentPageLayout::Fits(const QTextDocument& doc, const TFormatOverlay* overlay, qreal width) const {
  return FRevision == doc.revision() && FOverlayRevision == (overlay ? overlay->Revision() : 0) &&
         std::abs(FWidth - width) < 1e-6;
}

std::vector<TLaidLine> TDocumentPageLayout::LinesFrom(int32_t position, qreal height, int32_t end,
                                                      int32_t& next) const {
  std::vector<TLaidLine> lines;
  next = end;
  QAbstractTextDocumentLayout* layout = FDoc->documentLayout();
  qreal firstTop = 0;
  for (QTextBlock block = FDoc->findBlock(position); block.isValid(); block = block.next()) {
    const QTextLayout* tl = block.layout();
    const qreal blockTop = layout->blockBoundingRect(block).top();
    for (int i = 0; i < tl->lineCount(); ++i) {
      const QTextLine line = tl->lineAt(i);
      const int32_t start = block.position() + line.textStart();
      // Until a line is taken, this skips lines whose successor still starts at or before
      // position. With lines at 0, 40 and 80 and position 50, the line at 0 goes (40 <= 50) and
      // the one at 40 is kept (80 > 50).
      if (lines.empty() && i + 1 < tl->lineCount() && block.position() + tl->lineAt(i + 1).textStart() <= position)
        continue;
      if (start >= end) return lines;
      const qreal top = blockTop + line.y();
      if (lines.empty()) firstTop = top;
      const qreal bottom = top + line.height();
      if (bottom - firstTop > height + 1e-6) {
        // If even the first line is taller than height, the result is empty and next stays at
        // position, so next has not advanced.
        next = lines.empty() ? position : start;
        return lines;
      }
      // When position lies inside the first line, that line reports position as its start, such as
      // 50 instead of 40.
      lines.push_back({std::max(start, position), top, bottom});
    }
  }
  return lines;
}

}  // namespace Controls
