// Search in the document editor.
#include <QTextBlock>
#include <algorithm>

#include "backends/QtDocumentEditor.h"
#include "controls/DocumentText.h"
#include "rtl/WordCharacters.h"

namespace Controls {

namespace {

// The first occurrence of needle within text[from, to), or -1. A whole word
// has no word character just before or after it in the text.
qsizetype FindIn(const QString& text, qsizetype from, qsizetype to, const QString& needle, Qt::CaseSensitivity cs,
                 bool wholeWord) {
  for (qsizetype at = text.indexOf(needle, from, cs); at >= 0 && at + needle.size() <= to;
       at = text.indexOf(needle, at + 1, cs)) {
    if (wholeWord) {
      const qsizetype end = at + needle.size();
      if (at > 0 && Rtl::IsWordCharacter(text[at - 1].unicode())) continue;
      if (end < text.size() && Rtl::IsWordCharacter(text[end].unicode())) continue;
    }
    return at;
  }
  return -1;
}

}  // namespace

int32_t TQtDocumentEditor::Find(const Rtl::String& search, int32_t from, int32_t to, bool matchCase,
                                bool wholeWord) const {
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QString needle = DocumentText(search).replace(u'\n', QChar::ParagraphSeparator);
  if (needle.contains(QChar::ParagraphSeparator)) {
    const QString text = Range(from, to);
    const qsizetype at = FindIn(text, 0, text.size(), needle, cs, wholeWord);
    return at < 0 ? -1 : from + static_cast<int32_t>(at);
  }
  // Paragraph by paragraph: a search from each hit onwards does not copy the
  // rest of a long text every time.
  for (QTextBlock b = Document().findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    const int32_t start = b.position();
    const int32_t separator = start + b.length() - 1;
    // Where the block ends at a soft break, a match may run on into the
    // next block; one that starts there is found with that block.
    const int32_t end =
        IsSoftBreak(separator) ? std::min(CharCount(), separator + 1 + static_cast<int32_t>(needle.size())) : separator;
    const QString text = Range(start, end);
    const qsizetype at = FindIn(text, std::max<qsizetype>(0, from - start),
                                std::min<qsizetype>(text.size(), to - start), needle, cs, wholeWord);
    if (at >= 0 && start + at <= separator) return start + static_cast<int32_t>(at);
  }
  return -1;
}

}  // namespace Controls
