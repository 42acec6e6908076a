// TElComboBox: items, selection, edit text, history and change handling,
// all kept by the control so that they work with or without a window.
#include "themed/ElComboBox.h"

#include <memory>

namespace Themed {

TElComboBox::TElComboBox(Rtl::TComponent* AOwner) : TWinControl(AOwner) {
  SetColor(Rtl::clWindow);
  SetBounds(0, 0, 145, 21);
  FItems.OnChange = [this](Rtl::TStrings&) {
    if (FItemIndex >= FItems.Count()) FItemIndex = -1;
    MirrorAll();
  };
}

TElComboBox::~TElComboBox() {
  Destroying();
  FItems.OnChange = nullptr;
  DestroyHandle();
}

Rtl::String TElComboBox::ClassName() const { return u"TElComboBox"; }

void TElComboBox::SetStyle(TComboBoxStyle v) {
  if (v == FStyle) return;
  FStyle = v;
  RecreateWnd();
}

void TElComboBox::SetItemIndex(int32_t v) {
  if (v < 0 || v >= FItems.Count()) {
    FItemIndex = -1;
    MirrorAll();
    return;
  }
  FItemIndex = v;
  const std::shared_ptr<const bool> alive = AliveFlag();
  SetText(FItems[v]);
  if (*alive) MirrorAll();
}

void TElComboBox::SetText(const Rtl::String& v) {
  if (v == FText) return;
  FText = v;
  MirrorText();
  SelectionMoved();
}

void TElComboBox::SelectionMoved() {
  // Copies: a handler may free the combo, and itself with it.
  if (const auto handler = OnSelectionChange) handler(this);
}

void TElComboBox::EnterText() {
  if (!FUseHistory || FText.empty()) return;
  const int32_t found = FItems.IndexOf(FText);
  if (found >= 0) {
    FItemIndex = found;
    MirrorAll();
    return;
  }
  const Rtl::String text = FText;
  const int32_t index = FItems.Add(text);
  FItemIndex = index;
  MirrorAll();
  if (const auto handler = OnAddHistory) handler(this, text, index);
}

void TElComboBox::UserSelected(int32_t Index) {
  if (Index < 0 || Index >= FItems.Count()) return;
  FItemIndex = Index;
  FText = FItems[Index];
  MirrorText();
  // A choice from the list always moves the edit's selection, even when
  // the text happens to be the same. The host's handler may free the combo.
  const std::shared_ptr<const bool> alive = AliveFlag();
  SelectionMoved();
  if (*alive) Change();
}

void TElComboBox::UserEdited(const Rtl::String& Text) {
  FText = Text;
  FItemIndex = -1;
  Change();
}

void TElComboBox::Change() { DoChange(); }

void TElComboBox::DoChange() {
  if (const auto handler = OnChange) handler(this);
}

}  // namespace Themed
