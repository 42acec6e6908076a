#pragma once
// Plain controls of the demo's own (button, edit, label, check box, file
// list), so that its main form file can hold them beside the components.
// Each has a backend of its own (HostControls.cpp) that makes its Qt widget.
#include <functional>
#include <memory>
#include <vector>

#include "controls/Controls.h"

namespace QxDemo {

class THostButton : public Controls::TWinControl {
public:
  explicit THostButton(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override { return u"THostButton"; }
protected:
  std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;
};

class THostLabel : public Controls::TWinControl {
public:
  explicit THostLabel(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override { return u"THostLabel"; }
protected:
  std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;
};

class THostCheckBox : public Controls::TWinControl {
public:
  explicit THostCheckBox(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override { return u"THostCheckBox"; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
protected:
  std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;
private:
  friend class THostCheckBoxBackend;
  bool FChecked = false;
};

class THostEdit : public Controls::TWinControl {
public:
  explicit THostEdit(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override { return u"THostEdit"; }
  const Rtl::String& Text() const { return FText; }
  void SetText(const Rtl::String& v);
  // Return pressed in the field.
  Controls::TNotifyEvent OnAccept;
protected:
  std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;
private:
  friend class THostEditBackend;
  Rtl::String FText;
};

// A list of strings with a current item.
// A list of rows made on demand: a folder may hold a million files, and only
// the rows in view are ever turned into text.
class THostFileList : public Controls::TWinControl {
public:
  explicit THostFileList(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override { return u"THostFileList"; }
  // count rows, row i reading rowText(i); the selection is cleared.
  void SetRows(int32_t count, std::function<Rtl::String(int32_t row)> rowText);
  int32_t RowCount() const { return FCount; }
  Rtl::String RowText(int32_t row) const;
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t v);
  // Where a row is drawn on the screen (empty before the window shows it).
  Controls::TRect RowOnScreen(int32_t row);
  Controls::TNotifyEvent OnSelect;
  // The tool tip of a row (rows are elided in the middle when too long).
  std::function<Rtl::String(int32_t row)> RowHint;
protected:
  std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;
private:
  friend class THostFileListBackend;
  int32_t FCount = 0;
  std::function<Rtl::String(int32_t row)> FRowText;
  int32_t FItemIndex = -1;
};

// A drop-down list of fixed choices.
class THostComboBox : public Controls::TWinControl {
public:
  explicit THostComboBox(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override { return u"THostComboBox"; }
  void SetItems(const std::vector<Rtl::String>& items);
  const std::vector<Rtl::String>& Items() const { return FItems; }
  int32_t ItemIndex() const { return FItemIndex; }
  // Shows the choice without reporting it.
  void SetItemIndex(int32_t v);
  // A choice made by the person.
  Controls::TNotifyEvent OnSelect;
protected:
  std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;
private:
  friend class THostComboBoxBackend;
  std::vector<Rtl::String> FItems;
  int32_t FItemIndex = -1;
};

// A bar of menus, laid out as a control of the form (MainMenu.h fills it).
class THostMenuBar : public Controls::TWinControl {
public:
  explicit THostMenuBar(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override { return u"THostMenuBar"; }
protected:
  std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;
};

// A plain container panel.
class THostPanel : public Controls::TWinControl {
public:
  explicit THostPanel(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override { return u"THostPanel"; }
};

// Repaints the control's window and every window inside it (a text pane
// draws in a window of its own).
void RepaintAll(Controls::TWinControl& control);

// Registers the classes above with their published properties.
void RegisterHostControls();

}  // namespace QxDemo
