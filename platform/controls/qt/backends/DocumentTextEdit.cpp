#include "backends/DocumentTextEdit.h"

#include <QMimeData>

#include "backends/DocumentEditor.h"
#include "controls/QtBridge.h"

namespace Controls {

TDocumentTextEdit::TDocumentTextEdit(const TDocumentEditor& editor, QWidget* parent)
    : QTextEdit(parent), FEditor(editor) {}

QMimeData* TDocumentTextEdit::createMimeDataFromSelection() const {
  if (!FEditor.SelectionHasSoftBreak()) return QTextEdit::createMimeDataFromSelection();
  // The rich copy would carry the blocks as paragraphs: only the plain
  // text goes.
  auto* mime = new QMimeData;
  mime->setText(ToQtString(FEditor.SelText(u"\n")));
  return mime;
}

}  // namespace Controls
