// The window of TRichEdit (an editor showing the control's document) and
// scrolling.
#include <QTextEdit>

#include "backends/DocumentEditor.h"
#include "backends/WinControlBackend.h"
#include "controls/QtBridge.h"

namespace Controls {

void TRichEdit::ApplyLook() {
  const TFont& font = Font();
  FEditor->SetDefaultFont(ToQFont(font));
  TEditorWidget* editor = FEditor->Editor();
  if (!editor) return;
  QAbstractScrollArea* edit = editor->Widget();
  editor->SetReadOnly(ReadOnly());
  const TScrollStyle bars = ScrollBars();
  edit->setVerticalScrollBarPolicy(bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAsNeeded);
  edit->setHorizontalScrollBarPolicy(bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                            : Qt::ScrollBarAlwaysOff);
  editor->SetWrap(!(bars == ssHorizontal || bars == ssBoth));
  const int b = BorderWidth();
  edit->setContentsMargins(b, b, b, b);
  QPalette p = edit->palette();
  p.setColor(QPalette::Base, ToQColor(BackgroundColor()));
  p.setColor(QPalette::Text, ToQColor(font.Color()));
  edit->setPalette(p);
}

// The rich edit's window: an editor over the control's document; input
// arrives at its viewport.
class TRichEditBackend : public TWinControlBackend {
public:
  explicit TRichEditBackend(TRichEdit& edit) : TWinControlBackend(edit), FEdit(edit) {}
  QWidget* InputWidget() const override {
    QWidget* viewport = FEdit.FEditor->InputWidget();
    return viewport ? viewport : Widget();
  }

protected:
  QWidget* CreateWidget(QWidget* parent) override {
    auto* edit = new QTextEdit(parent);
    edit->setUndoRedoEnabled(false);
    QWidget* window = FEdit.FEditor->AdoptWindow(EditorWidgetOf(edit));
    FEdit.ApplyLook();
    return window;
  }

private:
  TRichEdit& FEdit;
};

std::unique_ptr<TWinControlBackend> TRichEdit::CreateBackend() { return std::make_unique<TRichEditBackend>(*this); }

void TRichEdit::CreateWnd() {
  TWinControl::CreateWnd();
  FEditor->WindowCreated();
}

void TRichEdit::DestroyWnd() {
  FEditor->WindowDestroying();
  TWinControl::DestroyWnd();
}

void TRichEdit::ScrollCaret() { FEditor->ScrollCaret(); }

void TRichEdit::ScrollPositionIntoView(int32_t position) { FEditor->ScrollPositionIntoView(position); }

int32_t TRichEdit::VerticalScrollPos() const { return FEditor->VerticalScrollPos(); }

TPoint TRichEdit::PosFromChar(int32_t position) {
  HandleNeeded();
  FEditor->FlushFormats();
  return FromQPoint(FEditor->PosFromChar(position));
}

int32_t TRichEdit::CharFromPos(const TPoint& point) {
  HandleNeeded();
  return FEditor->CharFromPos(ToQPoint(point));
}

}  // namespace Controls
