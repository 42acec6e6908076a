/*
 * Splits a filter string into two lists held in step by index, the combo's Items and MaskList, and
 * shows the chosen entry's mask in the edit field. BuildList fills both once a window handle
 * exists. When Items later changes by itself, through history or a change in count, ReBuildList
 * derives the masks again from the item texts.
 */
#include "myELFilterComboBoxU.h"

#include "Generalruntimefilters.h"
#include "PaletteImages.h"
#include "rtl/Published.h"
#include "rtl/ResourceStrings.h"

namespace myELFilterComboBoxU {

using Rtl::String;

namespace {

String DefaultFilter() { return Rtl::LoadResString(Generalruntimefilters::_QXAllFilesTextFilesWebFilesFilter); }

// File names compare without regard to letter case.
bool SameFileName(Rtl::StringView a, Rtl::StringView b) { return Rtl::AnsiUpperCase(a) == Rtl::AnsiUpperCase(b); }

}  // namespace

TmyELFilterCombo::TmyELFilterCombo(Rtl::TComponent* AOwner)
    : TElComboBox(AOwner), FFilter(DefaultFilter()), MaskList(std::make_unique<Rtl::TStringList>()) {
  SetStyle(Themed::csDropDown);
  SetUseHistory(true);
  OnSelectionChange = [this](Rtl::TObject* Sender) { DoSelect(Sender); };
  OnAddHistory = [this](Rtl::TObject* Sender, const String& AText, int32_t AIndex) {
    AddToHistory(Sender, AText, AIndex);
  };
}

TmyELFilterCombo::~TmyELFilterCombo() {
  Destroying();
  // Both handlers capture this and lead to code that uses MaskList, so they are dropped before the
  // list goes.
  OnSelectionChange = nullptr;
  OnAddHistory = nullptr;
  MaskList.reset();
}

String TmyELFilterCombo::ClassName() const { return u"TmyELFilterCombo"; }

void TmyELFilterCombo::CreateWnd() {
  TElComboBox::CreateWnd();
  // SetFilter without a handle only stores the string; the list is filled here, and again whenever
  // the window is recreated.
  BuildList();
}

void TmyELFilterCombo::BuildList() {
  Items().Clear();
  MaskList->Clear();
  String t = FFilter;
  // Pos counts from 1 and gives 0 for no match. With "Text|*.txt|All|*.*", p is 5: "Text" is taken
  // and the bar erased with it; then q is 6 and the mask is "*.txt".
  int32_t p = Rtl::Pos(u"|", t);
  while (p != 0) {
    const String description = t.substr(0, static_cast<size_t>(p - 1));
    t.erase(0, static_cast<size_t>(p));
    String mask;
    const int32_t q = Rtl::Pos(u"|", t);
    if (q > 0) {
      mask = t.substr(0, static_cast<size_t>(q - 1));
      t.erase(0, static_cast<size_t>(q));
    } else {
      // The last mask has no bar after it; emptying t ends the loop. A trailing description
      // without a bar adds no entry.
      mask = t;
      t.clear();
    }
    Items().Add(description);
    MaskList->Add(mask);
    p = Rtl::Pos(u"|", t);
  }
  if (Items().Count() > 0) SetItemIndex(0);
}

void TmyELFilterCombo::ReBuildList() {
  MaskList->Clear();
  for (int32_t i = 0; i < Items().Count(); ++i) {
    const String s = Items()[i];
    const int32_t p = Rtl::Pos(u"(", s);
    const int32_t q = Rtl::Pos(u")", s);
    // For "Text (*.txt)", p is 6 and q is 12, so five characters from offset 6 give "*.txt".
    if (p > 0 && q > p)
      MaskList->Add(s.substr(static_cast<size_t>(p), static_cast<size_t>(q - p - 1)));
    else
      MaskList->Add(s);
  }
}

String TmyELFilterCombo::GetMask() const {
  const int32_t i = GetItemIndex();
  if (i >= 0 && i < MaskCount()) return MaskList->Get(i);
  return GetText();
}

String TmyELFilterCombo::GetText() const { return TElComboBox::Text(); }

void TmyELFilterCombo::SetText(const String& Value) {
  String v = Value;
  // GetMask falls back to the edit text if MaskList has no entry at this index.
  if (GetItemIndex() >= 0) v = GetMask();
  TElComboBox::SetText(v);
}

int32_t TmyELFilterCombo::GetItemIndex() const { return TElComboBox::ItemIndex(); }

void TmyELFilterCombo::SetItemIndex(int32_t Value) {
  TElComboBox::SetItemIndex(Value);
  if (Value >= 0) SetText(GetMask());
}

void TmyELFilterCombo::DoSelect(Rtl::TObject*) {
  if (Showing() && GetItemIndex() >= 0) SetText(GetMask());
}

void TmyELFilterCombo::AddToHistory(Rtl::TObject*, const String&, int32_t) { ReBuildList(); }

void TmyELFilterCombo::DoChange() {
  // The host's OnChange may free the combo.
  const std::shared_ptr<const bool> alive = AliveFlag();
  TElComboBox::DoChange();
  // The shared flag outlives the combo, so it must be tested before any member is touched.
  if (!*alive) return;
  if (MaskList && MaskList->Count() != Items().Count()) ReBuildList();
}

void TmyELFilterCombo::SetFilter(const String& Value) {
  if (SameFileName(Value, FFilter)) return;
  FFilter = Value;
  // BuildList reads FFilter, so the assignment comes first.
  if (HandleAllocated()) BuildList();
  Change();
}

// Unlike SetFilter, this comparison is case-sensitive.
bool TmyELFilterCombo::IsFilterStored() const { return DefaultFilter() != FFilter; }

// ---- registration ----

void Register() {
  using C = TmyELFilterCombo;
  Rtl::RegisterComponentClass<C>({.Name = u"TmyELFilterCombo", .Parent = u"TWinControl", .PalettePage = u"Samples",
                                  .PaletteImage = PaletteImages::TMYELFILTERCOMBO},
                                 [](Rtl::TPropertyBuilder<C>& b) {
    b.Color("Color", &C::Color, &C::SetColor, Rtl::clWindow)
        .Str("Filter", &C::Filter, &C::SetFilter, std::nullopt)
        .StoredIf([](const C& c) { return c.IsFilterStored(); });
  });
}

namespace {
// Loading the library offers the class to form readers and the palette.
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace myELFilterComboBoxU
