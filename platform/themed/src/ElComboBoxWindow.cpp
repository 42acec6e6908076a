// The combo box's window: a QComboBox whose edit field and list mirror the
// control; user actions go back to the control.
#include <QLineEdit>
#include <QSignalBlocker>
#include "ElComboBoxImpl.h"
#include "controls/QtBridge.h"

namespace Themed {

namespace {

QString Q(Rtl::StringView s) { return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size())); }

class TComboWidget : public QComboBox {
public:
  TComboWidget(TElComboBox& owner, QWidget* parent) : QComboBox(parent), FOwner(owner) {}
  void showPopup() override {
    if (FOwner.OnDropDown) FOwner.OnDropDown(&FOwner);
    QComboBox::showPopup();
  }

private:
  TElComboBox& FOwner;
};

}  // namespace

QComboBox* TElComboBoxImpl::CreateCombo(QWidget* parent) {
  auto* combo = new TComboWidget(Owner, parent);
  combo->setEditable(Owner.Style() != csDropDownList);
  // The control decides what enters the list (its history).
  combo->setInsertPolicy(QComboBox::NoInsert);
  // Completion would show text in the edit field that the user did not type
  // and the control does not know.
  if (combo->isEditable()) combo->setCompleter(nullptr);
  Combo = combo;
  QObject::connect(combo, &QComboBox::activated, this, [this](int index) { Owner.UserSelected(index); });
  if (QLineEdit* edit = combo->lineEdit()) {
    QObject::connect(edit, &QLineEdit::textEdited, this,
                     [this](const QString& text) { Owner.UserEdited(text.toStdU16String()); });
    QObject::connect(edit, &QLineEdit::returnPressed, this, [this] { Owner.EnterText(); });
  }
  ApplyLook();
  return combo;
}

QWidget* TElComboBoxImpl::Input() const {
  if (!Combo) return nullptr;
  if (QLineEdit* edit = Combo->lineEdit()) return edit;
  return Combo.data();
}

void TElComboBoxImpl::MirrorAll() {
  if (!Combo) return;
  const QSignalBlocker block(Combo.data());
  Combo->clear();
  const Rtl::TStringList& items = Owner.Items();
  for (int32_t i = 0; i < items.Count(); ++i) Combo->addItem(Q(items[i]));
  Combo->setCurrentIndex(Owner.ItemIndex());
  MirrorText();
}

void TElComboBoxImpl::MirrorText() {
  if (!Combo) return;
  if (QLineEdit* edit = Combo->lineEdit()) {
    const QString text = Q(Owner.Text());
    if (edit->text() != text) {
      const QSignalBlocker block(edit);
      edit->setText(text);
    }
  }
}

void TElComboBoxImpl::ApplyLook() {
  if (!Combo) return;
  Combo->setFont(Controls::ToQFont(Owner.Font()));
  QPalette p = Combo->palette();
  p.setColor(QPalette::Base, Controls::ToQColor(Owner.Color()));
  p.setColor(QPalette::Text, Controls::ToQColor(Owner.Font().Color()));
  Combo->setPalette(p);
}

}  // namespace Themed
