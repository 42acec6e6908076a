#pragma once
// The window side shared by the controls on a document editor (the rich
// edit, the memo): the editor widget the control makes shows the control's
// document, and mouse input arrives at the widget's viewport.
#include <functional>
#include <memory>

#include "backends/QtDocumentEditor.h"
#include "controls/QtHostBackend.h"

namespace Controls {

class TDocumentEditorBackend : public TWinControlBackend {
public:
  // Makes the control's kind of editor widget as a child of parent.
  using TMakeEditor = std::function<std::unique_ptr<TEditorWidget>(QWidget* parent)>;
  // applyLook mirrors the control's own settings into a new widget. The
  // editor belongs to the control and outlives every widget.
  TDocumentEditorBackend(TWinControl& control, TQtDocumentEditor& editor, TMakeEditor makeEditor,
                         std::function<void()> applyLook);
  QWidget* InputWidget() const override;

protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  void WidgetDestroying() override;

private:
  TQtDocumentEditor& FEditor;
  TMakeEditor FMakeEditor;
  std::function<void()> FApplyLook;
};

}  // namespace Controls
