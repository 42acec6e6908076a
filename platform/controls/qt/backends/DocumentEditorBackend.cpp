/*
 * Ties the window's life to the control's document editor: the two callbacks build and dress the
 * widget, and the editor is told when it is created and destroyed.
 */
#include "backends/DocumentEditorBackend.h"

namespace Controls {

TDocumentEditorBackend::TDocumentEditorBackend(TWinControl& control, TQtDocumentEditor& editor, TMakeEditor makeEditor,
                                               std::function<void()> applyLook)
    : TWinControlBackend(control),
      FEditor(editor),
      FMakeEditor(std::move(makeEditor)),
      FApplyLook(std::move(applyLook)) {}

QWidget* TDocumentEditorBackend::InputWidget() const {
  QWidget* viewport = FEditor.InputWidget();
  // Falls back on the backend's own widget while the editor has no viewport to give.
  return viewport ? viewport : Widget();
}

QWidget* TDocumentEditorBackend::CreateWidget(QWidget* parent) {
  QWidget* widget = FEditor.AdoptWindow(FMakeEditor(parent));
  // Must follow AdoptWindow: the editor mirrors a look only into a widget it already holds.
  FApplyLook();
  return widget;
}

void TDocumentEditorBackend::WidgetCreated() { FEditor.WindowCreated(); }

void TDocumentEditorBackend::WidgetDestroying() { FEditor.WindowDestroying(); }

}  // namespace Controls
