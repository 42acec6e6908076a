/*
 * Puts Qt widgets behind the demo's controls. The controls hold the state, and a backend builds
 * the widget from it in CreateWidget, so values set before there is a widget are not lost. Later,
 * setters store the value first and then pass it to the backend, while Qt signals carry the user's
 * changes back into the control's fields and on to its event. The controls differ in whether a
 * change made in code raises that event too. RegisterHostControls makes the classes known by name
 * with their published properties.
 */
#include "HostControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "controls/QtHost.h"
#include "controls/QtHostBackend.h"
#include "rtl/Published.h"

namespace QxDemo {

namespace {

// The backend of control, when it has one; each control below makes its own.
template <class TBackend>
TBackend* BackendOf(const Controls::TWinControl& control) {
  // The cast is unchecked: TBackend must be the type that this control's CreateBackend makes. Null
  // stays null, and the callers test for it.
  return static_cast<TBackend*>(Controls::TWinControlBackend::Of(control));
}

// A window whose widget shows the control's caption as its text.
template <class TWidget>
class TCaptionBackend : public Controls::TWinControlBackend {
public:
  using TWinControlBackend::TWinControlBackend;
  void CaptionChanged() override {
    // Before the widget exists there is nothing to update; CreateWidget reads the caption current
    // at that time.
    if (auto* w = static_cast<TWidget*>(Widget())) w->setText(QtHost::ToQString(Control().Caption()));
  }

protected:
  QWidget* CreateWidget(QWidget* parent) override {
    return new TWidget(QtHost::ToQString(Control().Caption()), parent);
  }
};

class THostButtonBackend : public TCaptionBackend<QPushButton> {
public:
  using TCaptionBackend::TCaptionBackend;

protected:
  QWidget* CreateWidget(QWidget* parent) override {
    QWidget* b = TCaptionBackend::CreateWidget(parent);
    // OnClick is looked up at each click, so a handler may be set or replaced after the widget is
    // made. With the button as context object, the connection ends with it.
    QObject::connect(static_cast<QPushButton*>(b), &QPushButton::clicked, b, [this] {
      if (Control().OnClick) Control().OnClick(&Control());
    });
    return b;
  }
};

}  // namespace

// The button's own clicked signal reports mouse and keyboard clicks alike;
// the control's click on release would report each mouse click twice.
THostButton::THostButton(Rtl::TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  SetControlStyle(ControlStyle() & ~Controls::csClickEvents);
}

std::unique_ptr<Controls::TWinControlBackend> THostButton::CreateBackend() {
  return std::make_unique<THostButtonBackend>(*this);
}

THostLabel::THostLabel(Rtl::TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 65, 17); }

std::unique_ptr<Controls::TWinControlBackend> THostLabel::CreateBackend() {
  return std::make_unique<TCaptionBackend<QLabel>>(*this);
}

class THostCheckBoxBackend : public TCaptionBackend<QCheckBox> {
public:
  explicit THostCheckBoxBackend(THostCheckBox& box) : TCaptionBackend(box), FBox(box) {}
  void SetChecked(bool on) {
    // A real change makes Qt emit toggled, so with a widget a change made in code calls OnClick as
    // a user's click does; without one it is silent. Setting the state it already has raises
    // nothing.
    if (auto* c = static_cast<QCheckBox*>(Widget())) c->setChecked(on);
  }

protected:
  QWidget* CreateWidget(QWidget* parent) override {
    auto* c = static_cast<QCheckBox*>(TCaptionBackend::CreateWidget(parent));
    // Set before toggled is connected, so that creating a checked box does not call OnClick.
    c->setChecked(FBox.FChecked);
    QObject::connect(c, &QCheckBox::toggled, c, [this](bool on) {
      FBox.FChecked = on;
      if (FBox.OnClick) FBox.OnClick(&FBox);
    });
    return c;
  }

private:
  THostCheckBox& FBox;
};

THostCheckBox::THostCheckBox(Rtl::TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 120, 21);
  SetControlStyle(ControlStyle() & ~Controls::csClickEvents);  // as for the button
}

std::unique_ptr<Controls::TWinControlBackend> THostCheckBox::CreateBackend() {
  return std::make_unique<THostCheckBoxBackend>(*this);
}

void THostCheckBox::SetChecked(bool v) {
  // Stored here even though the toggled handler stores it again: without a widget no signal comes.
  FChecked = v;
  if (auto* backend = BackendOf<THostCheckBoxBackend>(*this)) backend->SetChecked(v);
}

class THostEditBackend : public Controls::TWinControlBackend {
public:
  explicit THostEditBackend(THostEdit& edit) : TWinControlBackend(edit), FEdit(edit) {}
  void SetText(const Rtl::String& v) {
    if (auto* e = static_cast<QLineEdit*>(Widget())) e->setText(QtHost::ToQString(v));
  }

protected:
  QWidget* CreateWidget(QWidget* parent) override {
    auto* e = new QLineEdit(QtHost::ToQString(FEdit.FText), parent);
    // Keeps FText equal to what is typed, so the text can be read at any time without asking the
    // widget. No event of the control is raised for it; OnAccept waits for Return.
    QObject::connect(e, &QLineEdit::textChanged, e,
                     [this](const QString& t) { FEdit.FText = t.toStdU16String(); });
    QObject::connect(e, &QLineEdit::returnPressed, e, [this] {
      if (FEdit.OnAccept) FEdit.OnAccept(&FEdit);
    });
    return e;
  }

private:
  THostEdit& FEdit;
};

THostEdit::THostEdit(Rtl::TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 121, 23); }

std::unique_ptr<Controls::TWinControlBackend> THostEdit::CreateBackend() {
  return std::make_unique<THostEditBackend>(*this);
}

void THostEdit::SetText(const Rtl::String& v) {
  // Kept in the control first, so that a widget made later starts with this text.
  FText = v;
  if (auto* backend = BackendOf<THostEditBackend>(*this)) backend->SetText(v);
}

// Rows as wide as the list, so that a long one is elided instead of making
// the list scroll sideways.
class TListWideRows : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The base class gives the height; its width, that of the whole text, is dropped for a token
    // 1, and the view stretches the row to its own width.
    return {1, QStyledItemDelegate::sizeHint(option, index).height()};
  }
};

// The list's rows as a model: each row's text is asked for when the view
// needs it, so a long listing costs no text of its own.
class TRowsModel : public QAbstractListModel {
public:
  TRowsModel(THostFileList& list, QObject* parent) : QAbstractListModel(parent), FList(list) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : FList.RowCount();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Other roles, such as icons or colours, get an empty value, and the row text is not fetched
    // for them.
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return QtHost::ToQString(FList.RowText(index.row()));
  }
  void Reset() {
    // The model holds no copy of the count or the texts, so the view learns of new rows by this
    // reset alone. The control's fields must hold the new rows before it.
    beginResetModel();
    endResetModel();
  }

private:
  THostFileList& FList;
};

class THostFileListBackend : public Controls::TWinControlBackend {
public:
  explicit THostFileListBackend(THostFileList& list) : TWinControlBackend(list), FList(list) {}
  QListView* List() const { return static_cast<QListView*>(Widget()); }
  void ShowItems() {
    if (!List()) return;
    QSignalBlocker block(List()->selectionModel());
    FRows->Reset();
  }
  void ShowItemIndex() {
    QListView* l = List();
    if (!l) return;
    QSignalBlocker block(l->selectionModel());
    if (FList.FItemIndex < 0) l->selectionModel()->clear();
    else l->setCurrentIndex(FRows->index(FList.FItemIndex));
  }

protected:
  QWidget* CreateWidget(QWidget* parent) override {
    auto* l = new QListView(parent);
    FRows = new TRowsModel(FList, l);
    l->setModel(FRows);
    // The view may take one row's size for all of them instead of measuring each, which would
    // fetch every text of a long list.
    l->setUniformItemSizes(true);
    // Deep paths keep both their folder and their file name in view.
    l->setTextElideMode(Qt::ElideMiddle);
    l->setItemDelegate(new TListWideRows(l));
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Done before the connection below, so that restoring the chosen row does not call OnSelect.
    if (FList.FItemIndex >= 0) l->setCurrentIndex(FRows->index(FList.FItemIndex));
    l->viewport()->installEventFilter(new THintFilter(l, FList));
    // The selection model comes into being with setModel, so this connection has to follow it;
    // another setModel would bring a new selection model without the handler.
    QObject::connect(l->selectionModel(), &QItemSelectionModel::currentRowChanged, l,
                     [this](const QModelIndex& current) {
                       const int row = current.isValid() ? current.row() : -1;
                       // A row the control already holds is no news: OnSelect is called for real
                       // changes only.
                       if (row == FList.FItemIndex) return;
                       FList.FItemIndex = row;
                       if (FList.OnSelect) FList.OnSelect(&FList);
                     });
    return l;
  }

private:
  // The tool tip of the row under the pointer.
  class THintFilter : public QObject {
  public:
    THintFilter(QListView* list, THostFileList& files) : QObject(list), FListView(list), FFiles(files) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
      // Without a RowHint function the event goes on to the view as usual.
      if (event->type() != QEvent::ToolTip || !FFiles.RowHint) return false;
      auto* help = static_cast<QHelpEvent*>(event);
      // The event's position is relative to the widget that receives it. The filter sits on the
      // viewport, and indexAt expects viewport coordinates, so no conversion is needed.
      const QModelIndex at = FListView->indexAt(help->pos());
      if (!at.isValid()) QToolTip::hideText();
      else QToolTip::showText(help->globalPos(), QtHost::ToQString(FFiles.RowHint(at.row())), FListView->viewport());
      // The event is used up here, also over the empty space below the rows, where an old tip has
      // just been hidden.
      return true;
    }

  private:
    QListView* FListView;
    THostFileList& FFiles;
  };

  THostFileList& FList;
  // Null until CreateWidget sets it; ShowItems and ShowItemIndex use it only after finding the
  // view there.
  TRowsModel* FRows = nullptr;  // owned by the view
};

THostFileList::THostFileList(Rtl::TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 200, 300); }

std::unique_ptr<Controls::TWinControlBackend> THostFileList::CreateBackend() {
  return std::make_unique<THostFileListBackend>(*this);
}

// Replaces the whole list and drops the selection without calling OnSelect, so a caller that shows
// something for the chosen row must update it itself. A negative count means no rows. rowText is
// kept and called whenever a row is drawn, so what it refers to must live until the next SetRows
// or the end of the control.
void THostFileList::SetRows(int32_t count, std::function<Rtl::String(int32_t row)> rowText) {
  FCount = count < 0 ? 0 : count;
  FRowText = std::move(rowText);
  FItemIndex = -1;
  if (auto* backend = BackendOf<THostFileListBackend>(*this)) backend->ShowItems();
}

Rtl::String THostFileList::RowText(int32_t row) const {
  // Gives an empty text for a row out of range or when no function is set, so rowText sees only
  // rows from 0 to FCount - 1.
  return row >= 0 && row < FCount && FRowText ? FRowText(row) : Rtl::String();
}

void THostFileList::SetItemIndex(int32_t v) {
  // Anything out of range means no selection: with 3 rows, 3 and -5 both become -1.
  if (v < -1 || v >= FCount) v = -1;
  // Compared before the field is overwritten. OnSelect comes last, when the field and the view
  // have been set, and not at all when the index stays the same.
  bool changed = v != FItemIndex;
  FItemIndex = v;
  if (auto* backend = BackendOf<THostFileListBackend>(*this)) backend->ShowItemIndex();
  if (changed && OnSelect) OnSelect(this);
}

Controls::TRect THostFileList::RowOnScreen(int32_t row) {
  auto* backend = BackendOf<THostFileListBackend>(*this);
  QListView* l = backend ? backend->List() : nullptr;
  // An empty rectangle tells the caller that there is no place to point at: no widget yet, or no
  // such row.
  if (!l || row < 0 || row >= FCount) return {};
  QRect r = l->visualRect(l->model()->index(row, 0));
  if (r.isEmpty()) return {};
  QPoint topLeft = l->viewport()->mapToGlobal(r.topLeft());
  // Right and bottom lie just past the row: a row 180 wide and 18 high at 400, 236 gives 400, 236,
  // 580, 254.
  return {topLeft.x(), topLeft.y(), topLeft.x() + r.width(), topLeft.y() + r.height()};
}

class THostComboBoxBackend : public Controls::TWinControlBackend {
public:
  explicit THostComboBoxBackend(THostComboBox& box) : TWinControlBackend(box), FBox(box) {}
  QComboBox* Box() const { return static_cast<QComboBox*>(Widget()); }
  void ShowItems() {
    QComboBox* b = Box();
    if (!b) return;
    QSignalBlocker block(b);
    b->clear();
    for (const auto& s : FBox.FItems) b->addItem(QtHost::ToQString(s));
    // Adding the first item to an empty box makes Qt select it, so the index is set after the
    // items; -1 shows none chosen.
    b->setCurrentIndex(FBox.FItemIndex);
  }

protected:
  QWidget* CreateWidget(QWidget* parent) override {
    auto* b = new QComboBox(parent);
    for (const auto& s : FBox.FItems) b->addItem(QtHost::ToQString(s));
    b->setCurrentIndex(FBox.FItemIndex);
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so OnSelect stays
    // silent when code sets the index. It also comes when the user picks the current item again.
    QObject::connect(b, &QComboBox::activated, b, [this](int row) {
      FBox.FItemIndex = row;
      if (FBox.OnSelect) FBox.OnSelect(&FBox);
    });
    return b;
  }

private:
  THostComboBox& FBox;
};

THostComboBox::THostComboBox(Rtl::TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 160, 23); }

std::unique_ptr<Controls::TWinControlBackend> THostComboBox::CreateBackend() {
  return std::make_unique<THostComboBoxBackend>(*this);
}

void THostComboBox::SetItems(const std::vector<Rtl::String>& items) {
  FItems = items;
  // The index is kept by position, not by text: index 2 survives a new list of three items,
  // whatever the third one says, and becomes -1 with a list of two.
  if (FItemIndex >= static_cast<int32_t>(FItems.size())) FItemIndex = -1;
  if (auto* backend = BackendOf<THostComboBoxBackend>(*this)) backend->ShowItems();
}

void THostComboBox::SetItemIndex(int32_t v) {
  FItemIndex = v >= 0 && v < static_cast<int32_t>(FItems.size()) ? v : -1;
  // Refills the whole box to show the new index. Unlike the file list, this does not call
  // OnSelect.
  if (auto* backend = BackendOf<THostComboBoxBackend>(*this)) backend->ShowItems();
}

class THostMenuBarBackend : public Controls::TWinControlBackend {
public:
  using TWinControlBackend::TWinControlBackend;

protected:
  QWidget* CreateWidget(QWidget* parent) override {
    auto* bar = new QMenuBar(parent);
    // Keeps the bar inside the window on platforms that would otherwise move it to a system-wide
    // menu bar.
    bar->setNativeMenuBar(false);
    return bar;
  }
};

THostMenuBar::THostMenuBar(Rtl::TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 400, 24); }

std::unique_ptr<Controls::TWinControlBackend> THostMenuBar::CreateBackend() {
  return std::make_unique<THostMenuBarBackend>(*this);
}

THostPanel::THostPanel(Rtl::TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

namespace {

// Every host control publishes its caption; some add a value of their own.
template <class T>
void RegisterHostControl(const char16_t* name, void (*more)(Rtl::TPropertyBuilder<T>&) = nullptr) {
  // more adds properties after the caption; its null default leaves the caption as the one
  // property registered here.
  Rtl::RegisterComponentClass<T>({.Name = name, .Parent = u"TWinControl"}, [more](Rtl::TPropertyBuilder<T>& b) {
    b.Str("Caption", &Controls::TControl::Caption, &Controls::TControl::SetCaption, Rtl::String());
    if (more) more(b);
  });
}

}  // namespace

void RepaintAll(Controls::TWinControl& control) {
  if (!control.HandleAllocated()) return;
  QWidget* widget = QtHost::WidgetOf(control);
  widget->update();
  // findChildren goes down through all levels, so the viewport of a list or text pane, a widget of
  // its own, is marked as well. update only queues the painting, so repeated calls before the
  // event loop runs are merged.
  for (QWidget* part : widget->findChildren<QWidget*>()) part->update();
}

void RegisterHostControls() {
  RegisterHostControl<THostButton>(u"THostButton");
  RegisterHostControl<THostLabel>(u"THostLabel");
  RegisterHostControl<THostPanel>(u"THostPanel");
  RegisterHostControl<THostFileList>(u"THostFileList");
  RegisterHostControl<THostComboBox>(u"THostComboBox");
  RegisterHostControl<THostMenuBar>(u"THostMenuBar");
  RegisterHostControl<THostCheckBox>(u"THostCheckBox", [](Rtl::TPropertyBuilder<THostCheckBox>& b) {
    b.Bool("Checked", &THostCheckBox::Checked, &THostCheckBox::SetChecked, false);
  });
  RegisterHostControl<THostEdit>(u"THostEdit", [](Rtl::TPropertyBuilder<THostEdit>& b) {
    b.Str("Text", &THostEdit::Text, &THostEdit::SetText, Rtl::String());
  });
}

}  // namespace QxDemo
