// The look of the document editor's widget, from its control's settings.
#include <QPalette>

#include "backends/QtDocumentEditor.h"
#include "controls/QtBridge.h"

namespace Controls {

namespace {

Qt::ScrollBarPolicy Policy(TEditorLook::TBar bar) {
  switch (bar) {
    case TEditorLook::TBar::AlwaysOn: return Qt::ScrollBarAlwaysOn;
    case TEditorLook::TBar::AlwaysOff: return Qt::ScrollBarAlwaysOff;
    case TEditorLook::TBar::AsNeeded: break;
  }
  return Qt::ScrollBarAsNeeded;
}

}  // namespace

void TQtDocumentEditor::ApplyLook(const TEditorLook& look) {
  const QFont font = ToQFont(*look.Font);
  // The document takes the font even while there is no editor widget; the settings after the check
  // below need one. look.Font must not be null.
  SetDefaultFont(font);
  TEditorWidget* editor = Editor();
  if (!editor) return;
  QAbstractScrollArea* edit = editor->Widget();
  if (look.WidgetFont) edit->setFont(font);
  editor->SetReadOnly(look.ReadOnly);
  edit->setVerticalScrollBarPolicy(Policy(look.VerticalBar));
  // An unset scroll bar or border setting leaves the widget's current one alone.
  if (look.HorizontalBar) edit->setHorizontalScrollBarPolicy(Policy(*look.HorizontalBar));
  editor->SetWrap(look.Wrap);
  if (look.Border) edit->setContentsMargins(*look.Border, *look.Border, *look.Border, *look.Border);
  // Works on a copy of the widget's palette, so roles other than the background and text colours
  // keep their values.
  QPalette p = edit->palette();
  p.setColor(QPalette::Base, ToQColor(look.Background));
  p.setColor(QPalette::Text, ToQColor(look.Font->Color()));
  edit->setPalette(p);
  if (look.RepaintViewport) edit->viewport()->update();
}

}  // namespace Controls
