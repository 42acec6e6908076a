#pragma once
// TmyELFilterCombo: an editable drop-down of file filters. Its list shows
// the descriptions of a filter string ("description|mask|..."), its edit
// field the mask of the chosen entry or a mask the user typed.
#include <cstdint>
#include <memory>
#include "rtl/StringList.h"
#include "themed/ElComboBox.h"

namespace myELFilterComboBoxU {

class TmyELFilterCombo : public Themed::TElComboBox {
public:
  explicit TmyELFilterCombo(Rtl::TComponent* AOwner);
  ~TmyELFilterCombo() override;
  Rtl::String ClassName() const override;

  const Rtl::String& Filter() const { return FFilter; }
  // A value that differs from the current one only in letter case is ignored.
  void SetFilter(const Rtl::String& Value);
  // True when Filter differs from the default filter (a form file stores it).
  bool IsFilterStored() const;

  // The mask in force: the selected entry's mask, else the edit text.
  Rtl::String Mask() const { return GetMask(); }
  Rtl::String GetMask() const;
  Rtl::String Text() const { return GetText(); }
  Rtl::String GetText() const;
  // While an entry is selected the edit field keeps showing its mask.
  void SetText(const Rtl::String& Value);
  int32_t ItemIndex() const { return GetItemIndex(); }
  int32_t GetItemIndex() const;
  // Selects an entry and shows its mask.
  void SetItemIndex(int32_t Value);

protected:
  void CreateWnd() override;
  void DoChange() override;
  // Fills the list and the masks from Filter and selects the first entry.
  void BuildList();
  // Derives every mask from its item's text: the part in the first pair of
  // parentheses, else the whole text.
  void ReBuildList();
  void DoSelect(Rtl::TObject* Sender);
  void AddToHistory(Rtl::TObject* Sender, const Rtl::String& AText, int32_t AIndex);
  int32_t MaskCount() const { return MaskList ? MaskList->Count() : 0; }

private:
  Rtl::String FFilter;
  // One mask per entry of Items, at the same index.
  std::unique_ptr<Rtl::TStringList> MaskList;
};

// Registers TmyELFilterCombo on the palette page "Samples".
void Register();

}  // namespace myELFilterComboBoxU
