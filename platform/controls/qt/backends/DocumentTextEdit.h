#pragma once
// The rich edit's editor widget: what it copies and drags out is the text
// of its document editor, where a soft break is the space it stands for.
#include <QTextEdit>

namespace Controls {

class TQtDocumentEditor;

class TDocumentTextEdit final : public QTextEdit {
public:
  TDocumentTextEdit(const TQtDocumentEditor& editor, QWidget* parent);

protected:
  QMimeData* createMimeDataFromSelection() const override;

private:
  const TQtDocumentEditor& FEditor;
};

}  // namespace Controls
