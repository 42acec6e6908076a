// The rich edit's editor widget, and the rich edit's window backend that shows it.
#include "backends/DocumentTextEdit.h"

#include <QMimeData>

#include "backends/DocumentEditorBackend.h"
#include "backends/QtDocumentEditor.h"
#include "controls/QtBridge.h"

namespace Controls {

TDocumentTextEdit::TDocumentTextEdit(const TQtDocumentEditor& editor, QWidget* parent)
    : QTextEdit(parent), FEditor(editor) {}

QMimeData* TDocumentTextEdit::createMimeDataFromSelection() const {
  if (!FEditor.SelectionHasSoftBreak()) return QTextEdit::createMimeDataFromSelection();
  // The rich copy would carry the blocks as paragraphs: only the plain
  // text goes.
  auto* mime = new QMimeData;
  mime->setText(ToQtString(FEditor.SelText(u"\n")));
  return mime;
}

// The rich edit shows its document in this widget, without undo.
std::unique_ptr<TWinControlBackend> TRichEdit::CreateBackend() {
  auto makeEditor = [this](QWidget* parent) {
    auto* edit = new TDocumentTextEdit(TQtDocumentEditor::Of(*FEditor), parent);
    edit->setUndoRedoEnabled(false);
    return EditorWidgetOf<QTextEdit>(edit);
  };
  return std::make_unique<TDocumentEditorBackend>(*this, TQtDocumentEditor::Of(*FEditor), makeEditor,
                                                  [this] { ApplyLook(); });
}

}  // namespace Controls
