#pragma once
// TElComboBox: a combo box with an edit field and a drop-down list, whose
// history adds entered texts to the list.
#include <cstdint>
#include <functional>
#include <memory>
#include "controls/Controls.h"
#include "rtl/StringList.h"

namespace Themed {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// An entry was added to the list by the history: its text and index.
using TElComboAddHistoryEvent = std::function<void(Rtl::TObject* Sender, const Rtl::String& Text, int32_t Index)>;

class TElComboBox : public Controls::TWinControl {
public:
  explicit TElComboBox(Rtl::TComponent* AOwner);
  ~TElComboBox() override;
  Rtl::String ClassName() const override;

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle v);

  // The drop-down list; the window follows every change.
  Rtl::TStringList& Items() { return FItems; }
  const Rtl::TStringList& Items() const { return FItems; }
  // The selected entry, kept here (no window needed); -1 for none.
  int32_t ItemIndex() const { return FItemIndex; }
  // Selects an entry and puts its text into the edit field; an index outside
  // the list selects none and leaves the text alone.
  void SetItemIndex(int32_t v);

  // The edit field's text. Setting it to its current value does nothing;
  // another value moves the edit's selection (OnSelectionChange) but does
  // not count as a change (no OnChange).
  const Rtl::String& Text() const { return FText; }
  void SetText(const Rtl::String& v);

  // When on, a text entered in the edit field (Enter) that is not in the
  // list yet is added to it, selected and reported through OnAddHistory.
  bool UseHistory() const { return FUseHistory; }
  void SetUseHistory(bool v) { FUseHistory = v; }
  // What Enter does: adds the edit text to the history (when UseHistory).
  void EnterText();

  // Raises the change handling (DoChange).
  void Change();

  Controls::TNotifyEvent OnChange;
  // The edit field's selection moved: an entry was chosen or the text replaced.
  Controls::TNotifyEvent OnSelectionChange;
  TElComboAddHistoryEvent OnAddHistory;
  Controls::TNotifyEvent OnDropDown;

  // User actions as the window reports them (also usable by tests and hosts
  // that drive the control without a window).
  // The user chose entry Index from the drop-down list.
  void UserSelected(int32_t Index);
  // The user typed: the edit field now holds Text.
  void UserEdited(const Rtl::String& Text);

protected:
  // Fires OnChange; descendants add their own handling.
  virtual void DoChange();
  std::unique_ptr<Controls::TWinControlBackend> CreateBackend() override;

private:
  void SelectionMoved();
  // Copies the list, selection and text into the window, if there is one.
  void MirrorAll();
  void MirrorText();
  Rtl::TStringList FItems;
  TComboBoxStyle FStyle = csDropDown;
  int32_t FItemIndex = -1;
  Rtl::String FText;
  bool FUseHistory = false;
};

}  // namespace Themed
