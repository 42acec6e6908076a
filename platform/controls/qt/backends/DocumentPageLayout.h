#pragma once
// The page layout of a document editor's text for printing: a copy of the
// document laid out at screen resolution, as the editor shows it, with the
// formats of the overlay drawn in. Kept between pages until the text, its
// formats or the width change.
#include <QTextDocument>
#include <cstdint>
#include <memory>
#include <vector>

namespace Controls {

class TFormatOverlay;

// A laid-out line of the copy, in layout units.
struct TLaidLine {
  int32_t Start;  // document position of its first character
  qreal Top;
  qreal Bottom;
};

class TDocumentPageLayout {
public:
  TDocumentPageLayout(const QTextDocument& doc, const TFormatOverlay* overlay, qreal width);
  bool Fits(const QTextDocument& doc, const TFormatOverlay* overlay, qreal width) const;

  // The lines from the one holding position on, until one lies beyond
  // height below the first or starts at or after end; next receives the
  // first character left for the next page.
  std::vector<TLaidLine> LinesFrom(int32_t position, qreal height, int32_t end, int32_t& next) const;

  QTextDocument& Document() const { return *FDoc; }

private:
  std::unique_ptr<QTextDocument> FDoc;
  int FRevision;
  uint64_t FOverlayRevision;
  qreal FWidth;
};

}  // namespace Controls
