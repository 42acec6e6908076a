#pragma once
// Text and selection of a QTextDocument in the control library's terms, for
// the editors built on one (rich edit, memo).
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <string_view>
#include "rtl/String.h"

namespace Controls {

// Text with CR LF, CR or LF breaks as the document's plain text ('\n').
QString DocumentText(Rtl::StringView text);
// A document range with each paragraph break (U+2029) as breakText.
Rtl::String WithBreaks(const QString& raw, std::u16string_view breakText);

// The selection's start and length; setting the start collapses the
// selection there, setting the length keeps the start. Positions are
// clamped to [0, end].
int32_t SelectionLength(const QTextCursor& cursor);
QTextCursor WithSelectionStart(QTextCursor cursor, int32_t start, int32_t end);
QTextCursor WithSelectionLength(QTextCursor cursor, int32_t length, int32_t end);

// Raises EStringListError for a line index outside the lines.
[[noreturn]] void LineIndexOutOfBounds(int32_t index);

// The document's paragraphs as the lines of a string list: an empty
// document has none. Indices outside the lines raise EStringListError.
int32_t DocumentLineCount(const QTextDocument& doc);
QTextBlock DocumentLine(const QTextDocument& doc, int32_t index);
// The line's text without its break.
void ReplaceDocumentLine(QTextDocument& doc, int32_t index, const QString& text);
// A new line before line index; index == count appends one.
void InsertDocumentLine(QTextDocument& doc, int32_t index, const QString& text);
// Removes the line with one break: its own, or the one before the last line.
void DeleteDocumentLine(QTextDocument& doc, int32_t index);

}  // namespace Controls
