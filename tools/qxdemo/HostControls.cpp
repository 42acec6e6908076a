#include "HostControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "rtl/Published.h"

namespace QxDemo {

namespace {
QString Q(const Rtl::String& s) { return QString::fromStdU16String(s); }
}  // namespace

// The button's own clicked signal reports mouse and keyboard clicks alike;
// the control's click on release would report each mouse click twice.
THostButton::THostButton(Rtl::TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  SetControlStyle(ControlStyle() & ~Controls::csClickEvents);
}

QWidget* THostButton::CreateWindowHandle(QWidget* ParentWidget) {
  auto* b = new QPushButton(Q(Caption()), ParentWidget);
  QObject::connect(b, &QPushButton::clicked, [this] {
    if (OnClick) OnClick(this);
  });
  return b;
}

void THostButton::CaptionChanged() {
  if (HandleAllocated()) static_cast<QPushButton*>(Handle())->setText(Q(Caption()));
}

THostLabel::THostLabel(Rtl::TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 65, 17); }

QWidget* THostLabel::CreateWindowHandle(QWidget* ParentWidget) { return new QLabel(Q(Caption()), ParentWidget); }

void THostLabel::CaptionChanged() {
  if (HandleAllocated()) static_cast<QLabel*>(Handle())->setText(Q(Caption()));
}

THostCheckBox::THostCheckBox(Rtl::TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 120, 21);
  SetControlStyle(ControlStyle() & ~Controls::csClickEvents);  // as for the button
}

QWidget* THostCheckBox::CreateWindowHandle(QWidget* ParentWidget) {
  auto* c = new QCheckBox(Q(Caption()), ParentWidget);
  c->setChecked(FChecked);
  QObject::connect(c, &QCheckBox::toggled, [this](bool on) {
    FChecked = on;
    if (OnClick) OnClick(this);
  });
  return c;
}

void THostCheckBox::SetChecked(bool v) {
  FChecked = v;
  if (HandleAllocated()) static_cast<QCheckBox*>(Handle())->setChecked(v);
}

void THostCheckBox::CaptionChanged() {
  if (HandleAllocated()) static_cast<QCheckBox*>(Handle())->setText(Q(Caption()));
}

THostEdit::THostEdit(Rtl::TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 121, 23); }

QWidget* THostEdit::CreateWindowHandle(QWidget* ParentWidget) {
  auto* e = new QLineEdit(Q(FText), ParentWidget);
  QObject::connect(e, &QLineEdit::textChanged, [this](const QString& t) { FText = t.toStdU16String(); });
  QObject::connect(e, &QLineEdit::returnPressed, [this] {
    if (OnAccept) OnAccept(this);
  });
  return e;
}

void THostEdit::SetText(const Rtl::String& v) {
  FText = v;
  if (HandleAllocated()) static_cast<QLineEdit*>(Handle())->setText(Q(v));
}

THostFileList::THostFileList(Rtl::TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 200, 300); }

QWidget* THostFileList::CreateWindowHandle(QWidget* ParentWidget) {
  auto* l = new QListWidget(ParentWidget);
  for (const auto& s : FItems) l->addItem(Q(s));
  l->setCurrentRow(FItemIndex);
  QObject::connect(l, &QListWidget::currentRowChanged, [this](int row) {
    if (row == FItemIndex) return;
    FItemIndex = row;
    if (OnSelect) OnSelect(this);
  });
  return l;
}

void THostFileList::SetItems(const std::vector<Rtl::String>& items) {
  FItems = items;
  FItemIndex = -1;
  if (!HandleAllocated()) return;
  auto* l = static_cast<QListWidget*>(Handle());
  QSignalBlocker block(l);
  l->clear();
  for (const auto& s : FItems) l->addItem(Q(s));
}

void THostFileList::SetItemIndex(int32_t v) {
  if (v < -1 || v >= static_cast<int32_t>(FItems.size())) v = -1;
  bool changed = v != FItemIndex;
  FItemIndex = v;
  if (HandleAllocated()) {
    auto* l = static_cast<QListWidget*>(Handle());
    QSignalBlocker block(l);
    l->setCurrentRow(v);
  }
  if (changed && OnSelect) OnSelect(this);
}

Controls::TRect THostFileList::RowOnScreen(int32_t row) {
  if (!HandleAllocated()) return {};
  auto* l = static_cast<QListWidget*>(Handle());
  QListWidgetItem* item = l->item(row);
  if (!item) return {};
  QRect r = l->visualItemRect(item);
  QPoint topLeft = l->viewport()->mapToGlobal(r.topLeft());
  return {topLeft.x(), topLeft.y(), topLeft.x() + r.width(), topLeft.y() + r.height()};
}

THostPanel::THostPanel(Rtl::TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

namespace {

// Every host control publishes its caption; some add a value of their own.
template <class T>
void RegisterHostControl(const char16_t* name, void (*more)(Rtl::TPropertyBuilder<T>&) = nullptr) {
  Rtl::RegisterComponentClass<T>({.Name = name, .Parent = u"TWinControl"}, [more](Rtl::TPropertyBuilder<T>& b) {
    b.Str("Caption", &Controls::TControl::Caption, &Controls::TControl::SetCaption, Rtl::String());
    if (more) more(b);
  });
}

}  // namespace

void RegisterHostControls() {
  RegisterHostControl<THostButton>(u"THostButton");
  RegisterHostControl<THostLabel>(u"THostLabel");
  RegisterHostControl<THostPanel>(u"THostPanel");
  RegisterHostControl<THostFileList>(u"THostFileList");
  RegisterHostControl<THostCheckBox>(u"THostCheckBox", [](Rtl::TPropertyBuilder<THostCheckBox>& b) {
    b.Bool("Checked", &THostCheckBox::Checked, &THostCheckBox::SetChecked, false);
  });
  RegisterHostControl<THostEdit>(u"THostEdit", [](Rtl::TPropertyBuilder<THostEdit>& b) {
    b.Str("Text", &THostEdit::Text, &THostEdit::SetText, Rtl::String());
  });
}

}  // namespace QxDemo
