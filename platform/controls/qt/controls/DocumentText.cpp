/*
 * Translates between the control library's text, with its own breaks and line indices, and a
 * QTextDocument, which stores paragraphs. The line functions rest on DocumentLineCount, so an
 * empty document counts as no lines although Qt keeps one block in it. DocumentLine checks the
 * index for replacing and deleting, while insertion checks its own because it also allows index ==
 * count. The selection helpers change a copy of the cursor and return it, so the caller has to set
 * it for it to take effect.
 */
#include "controls/DocumentText.h"

#include <QTextBlock>
#include <algorithm>

#include "rtl/Exception.h"

namespace Controls {

QString DocumentText(Rtl::StringView text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out.append(QChar(u'\n'));
    } else {
      out.append(QChar(c));
    }
  }
  return out;
}

Rtl::String WithBreaks(const QString& raw, std::u16string_view breakText) {
  const auto* p = reinterpret_cast<const char16_t*>(raw.utf16());
  const std::u16string_view text(p, static_cast<size_t>(raw.size()));
  constexpr char16_t kBreak = QChar::ParagraphSeparator;
  const auto breaks = static_cast<size_t>(std::count(text.begin(), text.end(), kBreak));
  Rtl::String out;
  // A break loses one unit and gains breakText: 10 units with 2 breaks become 12 with a two-unit
  // break. The min keeps the unsigned subtraction from wrapping when breakText is empty.
  out.reserve(text.size() + breaks * (breakText.size() - std::min<size_t>(breakText.size(), 1)));
  // Copied a paragraph at a time: a text of many megabytes is read whole.
  for (size_t from = 0;;) {
    const size_t at = text.find(kBreak, from);
    out.append(text.substr(from, at == std::u16string_view::npos ? std::u16string_view::npos : at - from));
    if (at == std::u16string_view::npos) break;
    out.append(breakText);
    from = at + 1;
  }
  return out;
}

int32_t SelectionLength(const QTextCursor& cursor) { return cursor.selectionEnd() - cursor.selectionStart(); }

QTextCursor WithSelectionStart(QTextCursor cursor, int32_t start, int32_t end) {
  cursor.setPosition(std::clamp(start, 0, end));
  return cursor;
}

QTextCursor WithSelectionLength(QTextCursor cursor, int32_t length, int32_t end) {
  // Read first, because setPosition without KeepAnchor drops the selection.
  const int32_t start = cursor.selectionStart();
  cursor.setPosition(start);
  cursor.setPosition(std::clamp(start + std::max(0, length), 0, end), QTextCursor::KeepAnchor);
  return cursor;
}

void LineIndexOutOfBounds(int32_t index) {
  throw Rtl::EStringListError(u"List index out of bounds (" + Rtl::IntToStr(index) + u")");
}

int32_t DocumentLineCount(const QTextDocument& doc) { return doc.isEmpty() ? 0 : doc.blockCount(); }

QTextBlock DocumentLine(const QTextDocument& doc, int32_t index) {
  if (index < 0 || index >= DocumentLineCount(doc)) LineIndexOutOfBounds(index);
  return doc.findBlockByNumber(index);
}

void ReplaceDocumentLine(QTextDocument& doc, int32_t index, const QString& text) {
  QTextCursor c(DocumentLine(doc, index));
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  c.insertText(text);
}

void InsertDocumentLine(QTextDocument& doc, int32_t index, const QString& text) {
  const int32_t count = DocumentLineCount(doc);
  if (index < 0 || index > count) LineIndexOutOfBounds(index);
  QTextCursor c(&doc);
  if (count == 0) {
    c.insertText(text);
  } else if (index == count) {
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    c.insertText(text);
  } else {
    // The text goes in at the head of the old line, and the new block then pushes that line down.
    c.setPosition(doc.findBlockByNumber(index).position());
    c.insertText(text);
    c.insertBlock();
  }
}

void DeleteDocumentLine(QTextDocument& doc, int32_t index) {
  const QTextBlock block = DocumentLine(doc, index);
  QTextCursor c(&doc);
  if (block.next().isValid()) {
    c.setPosition(block.position());
    c.setPosition(block.next().position(), QTextCursor::KeepAnchor);
  } else if (block.previous().isValid()) {
    // The last line has no break after it, so the one before goes: in a, b, c the block of c is at
    // 4 with length 2, and 3 to 5 is removed.
    c.setPosition(block.position() - 1);
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
  } else {
    c.select(QTextCursor::Document);
  }
  c.removeSelectedText();
}

}  // namespace Controls
