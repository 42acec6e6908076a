#pragma once
// The backend of TElComboBox: a QComboBox that mirrors the control's items,
// selection and text, and reports what the user does.
#include <QComboBox>
#include "controls/QtHostBackend.h"
#include "themed/ElComboBox.h"

namespace Themed {

class TElComboBoxBackend : public Controls::TWinControlBackend {
public:
  explicit TElComboBoxBackend(TElComboBox& owner) : TWinControlBackend(owner), FOwner(owner) {}
  // The backend of a combo box, or null when it never needed one.
  static TElComboBoxBackend* Of(const TElComboBox& combo) {
    return static_cast<TElComboBoxBackend*>(TWinControlBackend::Of(combo));
  }
  // Copies items, selection, text and look into the window (no signals).
  void MirrorAll();
  void MirrorText();
  // Typing arrives at the edit field of an editable combo.
  QWidget* InputWidget() const override;
  void FontChanged() override { ApplyLook(); }
  void ColorChanged() override { ApplyLook(); }

protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override {
    ApplyLook();
    MirrorAll();
  }

private:
  void ApplyLook();
  QComboBox* Combo() const { return static_cast<QComboBox*>(Widget()); }
  TElComboBox& FOwner;
};

}  // namespace Themed
