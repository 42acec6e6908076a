#pragma once
// The window side of TElComboBox: a QComboBox that mirrors the control's
// items, selection and text, and reports what the user does.
#include <QComboBox>
#include <QObject>
#include <QPointer>
#include "themed/ElComboBox.h"

namespace Themed {

class TElComboBoxImpl : public QObject {
public:
  explicit TElComboBoxImpl(TElComboBox& owner) : Owner(owner) {}
  QComboBox* CreateCombo(QWidget* parent);
  // Copies items, selection, text and look into the window (no signals).
  void MirrorAll();
  void MirrorText();
  void ApplyLook();
  QWidget* Input() const;

  TElComboBox& Owner;
  QPointer<QComboBox> Combo;
};

}  // namespace Themed
