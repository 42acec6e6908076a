// The paragraphs of TRichEdit as a string list, and their numbering.
#include <QTextBlock>
#include <QTextList>

#include "backends/DocumentEditor.h"
#include "backends/DocumentFormatOverlay.h"

namespace Controls {

// Presents the paragraphs of a rich edit as a string list and switches their bullets on and off.
// The string list reads and writes through the owner and its editor instead of keeping strings
// itself. Reading the numbering looks only at the cursor's block, while setting it walks every
// block of the paragraphs the selection touches.
int32_t TRichEditStrings::Count() const { return FOwner.FEditor->LineCount(); }

Rtl::String TRichEditStrings::Get(int32_t index) const { return FOwner.FEditor->Line(index); }

void TRichEditStrings::Put(int32_t index, const Rtl::String& s) { FOwner.FEditor->PutLine(index, s); }

void TRichEditStrings::Insert(int32_t index, const Rtl::String& s) {
  FOwner.FEditor->InsertLine(index, s);
  Changed();
}

void TRichEditStrings::Delete(int32_t index) {
  FOwner.FEditor->DeleteLine(index);
  Changed();
}

void TRichEditStrings::Clear() {
  FOwner.Clear();
  Changed();
}

Rtl::String TRichEditStrings::Text() const {
  Rtl::String text = FOwner.Text();
  // Text that is not empty gets a closing line break, so "a" reads as "a\r\n", while empty text
  // stays empty.
  if (!text.empty()) text += u"\r\n";
  return text;
}

void TRichEditStrings::SetText(Rtl::StringView text) {
  FOwner.SetText(text);
  Changed();
}

void TRichEditStrings::SetUpdateState(bool updating) { FOwner.SetRedraw(!updating); }

TNumberingStyle TParaAttributes::Numbering() const {
  const QTextCursor c = FOwner.FEditor->Cursor();
  return c.block().textList() != nullptr ? nsBullet : nsNone;
}

void TParaAttributes::SetNumbering(TNumberingStyle value) {
  TDocumentEditor& editor = *FOwner.FEditor;
  editor.FlushFormats();
  const TFormatOverlay::TFormatsOnly formatsOnly(editor.Overlay());
  const QTextCursor selection = editor.Cursor();
  // Whole paragraphs of the text, also where one is held as several blocks.
  QTextBlock block = editor.Document().findBlock(editor.ParagraphAround(selection.selectionStart()).first);
  const QTextBlock last = editor.Document().findBlock(editor.ParagraphAround(selection.selectionEnd()).second);
  QTextList* list = nullptr;
  for (;; block = block.next()) {
    if (QTextList* current = block.textList()) {
      if (value == nsNone) {
        current->remove(block);
        QTextCursor c(block);
        QTextBlockFormat f = c.blockFormat();
        // Removing a block from a QTextList adds the list's indent to the block, so it is zeroed
        // here.
        f.setIndent(0);
        c.setBlockFormat(f);
      } else {
        // Later plain blocks join the list met last. For plain, bulleted, plain, the first gets a
        // new list and the third joins the second's.
        list = current;
      }
    } else if (value == nsBullet) {
      if (list == nullptr) {
        QTextCursor c(block);
        list = c.createList(QTextListFormat::ListDisc);
      } else {
        list->add(block);
      }
    }
    // Tested after the work, so the last block is included.
    if (block == last || !block.next().isValid()) break;
  }
}

}  // namespace Controls
