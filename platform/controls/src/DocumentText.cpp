/*
 * Converts text on its way into and out of a Qt document, and moves or resizes a cursor's
 * selection. Line breaks become a single LF going in and the caller's break text coming out. The
 * cursor functions take a copy and return it, so the caller decides whether to apply it.
 */
#include "controls/DocumentText.h"

#include <algorithm>

namespace Controls {

QString DocumentText(Rtl::StringView text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      // CR LF is one break: "a\r\nb" becomes three characters, not four.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out.append(QChar(u'\n'));
    } else {
      out.append(QChar(c));
    }
  }
  return out;
}

Rtl::String WithBreaks(const QString& raw, std::u16string_view breakText) {
  Rtl::String out;
  out.reserve(static_cast<size_t>(raw.size()) + 16);
  const auto* p = reinterpret_cast<const char16_t*>(raw.utf16());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (p[i] == QChar::ParagraphSeparator)
      out.append(breakText);
    else
      out.push_back(p[i]);
  }
  return out;
}

int32_t SelectionLength(const QTextCursor& cursor) { return cursor.selectionEnd() - cursor.selectionStart(); }

QTextCursor WithSelectionStart(QTextCursor cursor, int32_t start, int32_t end) {
  cursor.setPosition(std::clamp(start, 0, end));
  return cursor;
}

QTextCursor WithSelectionLength(QTextCursor cursor, int32_t length, int32_t end) {
  const int32_t start = cursor.selectionStart();
  cursor.setPosition(start);
  // The anchor stays at start. With start 8, length 5 and end 10, the selection is 8 to 10.
  cursor.setPosition(std::clamp(start + std::max(0, length), 0, end), QTextCursor::KeepAnchor);
  return cursor;
}

}  // namespace Controls
