// Makes TCustomListBox known to form files, so that its descendants inherit
// the control properties and its own.
#include "controls/ListBox.h"
#include "rtl/Published.h"

namespace Controls {

namespace {

void Register() {
  Rtl::RegisterComponentClass<TCustomListBox>(
      {.Name = u"TCustomListBox", .Parent = u"TWinControl", .Abstract = true},
      [](Rtl::TPropertyBuilder<TCustomListBox>& b) {
        b.Int<int32_t>("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight, 16)
            .Enum<TBorderStyle>("BorderStyle", {"bsNone", "bsSingle"}, &TCustomListBox::BorderStyle,
                                &TCustomListBox::SetBorderStyle, bsSingle)
            .Color("Color", &TCustomListBox::Color, &TCustomListBox::SetColor, Rtl::clWindow);
      });
}

// Loading the library makes the class known.
[[maybe_unused]] const bool kRegistered = (Register(), true);

}  // namespace

}  // namespace Controls
