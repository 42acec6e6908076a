// The combo box's window: a QComboBox whose edit field and list mirror the
// control; user actions go back to the control.
#include "backends/ElComboBoxBackend.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <memory>
#include "controls/QtBridge.h"

namespace Themed {

namespace {

class TComboWidget : public QComboBox {
public:
  TComboWidget(TElComboBox& owner, QWidget* parent) : QComboBox(parent), FOwner(owner) {}
  void showPopup() override {
    // The host's handler may free the combo: the list then stays shut.
    const std::shared_ptr<const bool> alive = FOwner.AliveFlag();
    {
      const Controls::TWidgetCallScope inWidget;
      if (const Controls::TNotifyEvent handler = FOwner.OnDropDown) handler(&FOwner);
    }
    if (*alive) QComboBox::showPopup();
  }

private:
  TElComboBox& FOwner;
};

}  // namespace

QWidget* TElComboBoxBackend::CreateWidget(QWidget* parent) {
  auto* combo = new TComboWidget(FOwner, parent);
  combo->setEditable(FOwner.Style() != csDropDownList);
  // The control decides what enters the list (its history).
  combo->setInsertPolicy(QComboBox::NoInsert);
  // Completion would show text in the edit field that the user did not type
  // and the control does not know.
  if (combo->isEditable()) combo->setCompleter(nullptr);
  // The widget goes before its backend, and its connections with it.
  // The host's handlers run inside the combo's own key and mouse handling.
  QObject::connect(combo, &QComboBox::activated, combo, [this](int index) {
    const Controls::TWidgetCallScope inWidget;
    FOwner.UserSelected(index);
  });
  if (QLineEdit* edit = combo->lineEdit()) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
      const Controls::TWidgetCallScope inWidget;
      FOwner.UserEdited(Controls::FromQtString(text));
    });
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] {
      const Controls::TWidgetCallScope inWidget;
      FOwner.EnterText();
    });
  }
  return combo;
}

QWidget* TElComboBoxBackend::InputWidget() const {
  QComboBox* combo = Combo();
  if (!combo) return nullptr;
  if (QLineEdit* edit = combo->lineEdit()) return edit;
  return combo;
}

void TElComboBoxBackend::MirrorAll() {
  QComboBox* combo = Combo();
  if (!combo) return;
  const QSignalBlocker block(combo);
  combo->clear();
  const Rtl::TStringList& items = FOwner.Items();
  for (int32_t i = 0; i < items.Count(); ++i) combo->addItem(Controls::ToQtString(items[i]));
  combo->setCurrentIndex(FOwner.ItemIndex());
  MirrorText();
}

void TElComboBoxBackend::MirrorText() {
  QComboBox* combo = Combo();
  if (!combo) return;
  if (QLineEdit* edit = combo->lineEdit()) {
    const QString text = Controls::ToQtString(FOwner.Text());
    if (edit->text() != text) {
      const QSignalBlocker block(edit);
      edit->setText(text);
    }
  }
}

void TElComboBoxBackend::ApplyLook() {
  QComboBox* combo = Combo();
  if (!combo) return;
  combo->setFont(Controls::ToQFont(FOwner.Font()));
  QPalette p = combo->palette();
  p.setColor(QPalette::Base, Controls::ToQColor(FOwner.Color()));
  p.setColor(QPalette::Text, Controls::ToQColor(FOwner.Font().Color()));
  combo->setPalette(p);
}

// ---- TElComboBox: the window ----

std::unique_ptr<Controls::TWinControlBackend> TElComboBox::CreateBackend() {
  return std::make_unique<TElComboBoxBackend>(*this);
}

void TElComboBox::MirrorAll() {
  if (TElComboBoxBackend* backend = TElComboBoxBackend::Of(*this)) backend->MirrorAll();
}

void TElComboBox::MirrorText() {
  if (TElComboBoxBackend* backend = TElComboBoxBackend::Of(*this)) backend->MirrorText();
}

}  // namespace Themed
