// The paragraphs of TRichEdit as a string list, and their numbering.
#include <QTextBlock>
#include <QTextList>

#include "RichEditImpl.h"
#include "rtl/Exception.h"

namespace Controls {

namespace {

QTextBlock BlockAt(const TRichEdit& edit, int32_t index, int32_t count) {
  if (index < 0 || index >= count)
    throw Rtl::EStringListError(u"List index out of bounds (" + Rtl::IntToStr(index) + u")");
  return edit.Impl().Doc->findBlockByNumber(index);
}

}  // namespace

int32_t TRichEditStrings::Count() const {
  const QTextDocument* doc = FOwner.Impl().Doc;
  return doc->characterCount() <= 1 ? 0 : doc->blockCount();
}

Rtl::String TRichEditStrings::Get(int32_t index) const { return FromQString(BlockAt(FOwner, index, Count()).text()); }

void TRichEditStrings::Put(int32_t index, const Rtl::String& s) {
  const QTextBlock block = BlockAt(FOwner, index, Count());
  FOwner.Impl().FlushFormats();
  QTextCursor c(block);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  c.insertText(ToQString(s));
}

void TRichEditStrings::Insert(int32_t index, const Rtl::String& s) {
  const int32_t count = Count();
  if (index < 0 || index > count)
    throw Rtl::EStringListError(u"List index out of bounds (" + Rtl::IntToStr(index) + u")");
  TRichEditImpl& impl = FOwner.Impl();
  impl.FlushFormats();
  QTextCursor c(impl.Doc);
  if (count == 0) {
    c.insertText(ToQString(s));
  } else if (index == count) {
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    c.insertText(ToQString(s));
  } else {
    c.setPosition(impl.Doc->findBlockByNumber(index).position());
    c.insertText(ToQString(s));
    c.insertBlock();
  }
  Changed();
}

void TRichEditStrings::Delete(int32_t index) {
  const QTextBlock block = BlockAt(FOwner, index, Count());
  TRichEditImpl& impl = FOwner.Impl();
  impl.FlushFormats();
  QTextCursor c(impl.Doc);
  if (block.next().isValid()) {
    c.setPosition(block.position());
    c.setPosition(block.next().position(), QTextCursor::KeepAnchor);
  } else if (block.previous().isValid()) {
    c.setPosition(block.position() - 1);
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
  } else {
    c.select(QTextCursor::Document);
  }
  c.removeSelectedText();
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
