// Bullets of the document editor's paragraphs.
#include <QTextBlock>
#include <QTextList>

#include "backends/DocumentFormatOverlay.h"
#include "backends/QtDocumentEditor.h"

namespace Controls {

// Reads and switches bullets, which are a block's membership in a QTextList. Reading looks only at
// the cursor's block, while switching walks the blocks of each paragraph the selection touches.
bool TQtDocumentEditor::Bulleted() const { return Cursor().block().textList() != nullptr; }

void TQtDocumentEditor::SetBulleted(bool on) {
  FlushFormats();
  const TFormatOverlay::TFormatsOnly formatsOnly(Overlay());
  const QTextCursor selection = Cursor();
  // Whole paragraphs of the text, also where one is held as several blocks.
  QTextBlock block = Document().findBlock(ParagraphAround(selection.selectionStart()).first);
  const QTextBlock last = Document().findBlock(ParagraphAround(selection.selectionEnd()).second);
  QTextList* list = nullptr;
  for (;; block = block.next()) {
    if (QTextList* current = block.textList()) {
      if (!on) {
        current->remove(block);
        QTextCursor c(block);
        QTextBlockFormat f = c.blockFormat();
        // Leaving a list hands the block the list's indent, which would keep the text shifted.
        f.setIndent(0);
        c.setBlockFormat(f);
      } else {
        // Later plain blocks join the list met last: with plain, bulleted, plain, the first gets a
        // new list and the third joins the second's.
        list = current;
      }
    } else if (on) {
      if (list == nullptr) {
        QTextCursor c(block);
        list = c.createList(QTextListFormat::ListDisc);
      } else {
        list->add(block);
      }
    }
    if (block == last || !block.next().isValid()) break;
  }
}

}  // namespace Controls
