// Makes TElComboBox known to form files.
#include "rtl/Published.h"
#include "themed/ElComboBox.h"

namespace Themed {

namespace {

void Register() {
  Rtl::RegisterComponentClass<TElComboBox>({.Name = u"TElComboBox", .Parent = u"TWinControl"},
                                           [](Rtl::TPropertyBuilder<TElComboBox>& b) {
    b.Enum<TComboBoxStyle>("Style", {"csDropDown", "csSimple", "csDropDownList"}, &TElComboBox::Style,
                           &TElComboBox::SetStyle, csDropDown)
        .Bool("UseHistory", &TElComboBox::UseHistory, &TElComboBox::SetUseHistory, false);
  });
}

// Loading the library makes the class known.
[[maybe_unused]] const bool kRegistered = (Register(), true);

}  // namespace

}  // namespace Themed
