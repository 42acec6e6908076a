// The paragraphs of TRichEdit as a string list, and their numbering.
#include <QTextBlock>
#include <QTextList>

#include "RichEditImpl.h"
#include "controls/DocumentText.h"

namespace Controls {

int32_t TRichEditStrings::Count() const { return DocumentLineCount(*FOwner.Impl().Doc); }

Rtl::String TRichEditStrings::Get(int32_t index) const { return FromQString(DocumentLine(*FOwner.Impl().Doc, index).text()); }

void TRichEditStrings::Put(int32_t index, const Rtl::String& s) {
  FOwner.Impl().FlushFormats();
  ReplaceDocumentLine(*FOwner.Impl().Doc, index, ToQString(s));
}

void TRichEditStrings::Insert(int32_t index, const Rtl::String& s) {
  FOwner.Impl().FlushFormats();
  InsertDocumentLine(*FOwner.Impl().Doc, index, ToQString(s));
  Changed();
}

void TRichEditStrings::Delete(int32_t index) {
  FOwner.Impl().FlushFormats();
  DeleteDocumentLine(*FOwner.Impl().Doc, index);
  Changed();
}

void TRichEditStrings::Clear() {
  FOwner.Clear();
  Changed();
}

Rtl::String TRichEditStrings::Text() const {
  Rtl::String text = FOwner.Text();
  if (!text.empty()) text += u"\r\n";
  return text;
}

void TRichEditStrings::SetText(Rtl::StringView text) {
  FOwner.SetText(text);
  Changed();
}

void TRichEditStrings::SetUpdateState(bool updating) { FOwner.SetRedraw(!updating); }

TNumberingStyle TParaAttributes::Numbering() const {
  const QTextCursor c = FOwner.Impl().Cursor();
  return c.block().textList() != nullptr ? nsBullet : nsNone;
}

void TParaAttributes::SetNumbering(TNumberingStyle value) {
  TRichEditImpl& impl = FOwner.Impl();
  impl.FlushFormats();
  const TFormatOverlay::TFormatsOnly formatsOnly(*impl.Overlay);
  const QTextCursor selection = impl.Cursor();
  QTextBlock block = impl.Doc->findBlock(selection.selectionStart());
  const QTextBlock last = impl.Doc->findBlock(selection.selectionEnd());
  QTextList* list = nullptr;
  for (;; block = block.next()) {
    if (QTextList* current = block.textList()) {
      if (value == nsNone) {
        current->remove(block);
        QTextCursor c(block);
        QTextBlockFormat f = c.blockFormat();
        f.setIndent(0);
        c.setBlockFormat(f);
      } else {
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
    if (block == last || !block.next().isValid()) break;
  }
}

}  // namespace Controls
