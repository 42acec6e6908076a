// Links of the document editor: the link that covers a position.
#include <QTextBlock>

#include "UrlDetection.h"
#include "backends/DocumentFormatOverlay.h"
#include "backends/QtDocumentEditor.h"
#include "controls/QtBridge.h"

namespace Controls {

// Detected URLs are drawn by the format overlay, above its runs.
void TQtDocumentEditor::EnableUrlDetection(bool on) {
  if (FOverlay) FOverlay->SetUrlDetection(on);
}

// Searches the paragraph's text anew on each call. The offsets found are relative to the block: a
// URL at 5 to 20 in a block at 100 gives 105 to 120, end excluded. On false, range is untouched.
bool TQtDocumentEditor::DetectedLinkAt(int32_t position, CHARRANGE& range) const {
  const QTextBlock block = FDoc->findBlock(position);
  if (!block.isValid()) return false;
  const int32_t offset = position - block.position();
  for (const TUrlRange& r : FindUrls(ToStringView(block.text()))) {
    if (r.Start <= offset && offset < r.End) {
      range = {block.position() + r.Start, block.position() + r.End};
      return true;
    }
  }
  return false;
}

// Neighbouring anchor fragments count as one link, so a link with a bold word in it is reported
// whole. A fragment that is no anchor resets the start, or ends the search once position has been
// covered.
bool TQtDocumentEditor::ManualLinkAt(int32_t position, CHARRANGE& range) const {
  const QTextBlock block = FDoc->findBlock(position);
  if (!block.isValid()) return false;
  int32_t start = -1, end = -1;
  bool found = false;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    const int32_t from = frag.position();
    const int32_t to = from + frag.length();
    if (!frag.charFormat().isAnchor()) {
      if (found) break;
      start = -1;
      continue;
    }
    if (start < 0) start = from;
    end = to;
    if (from <= position && position < to) found = true;
  }
  if (!found) return false;
  range = {start, end};
  return true;
}

}  // namespace Controls
