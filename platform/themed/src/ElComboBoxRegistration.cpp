// Makes TElComboBox known to form files.
#include "rtl/Published.h"
#include "themed/ElComboBox.h"

namespace Themed {

namespace {

// Registers the class while this namespace-scope constant is initialised, so no explicit call is
// needed.
const bool kComboRegistered = [] {
  Rtl::RegisterComponentClass<TElComboBox>({.Name = u"TElComboBox", .Parent = u"TWinControl"},
                                           [](Rtl::TPropertyBuilder<TElComboBox>& b) {
    // The names follow the order of TComboBoxStyle, and both defaults match the control's initial
    // field values.
    b.Enum<TComboBoxStyle>("Style", {"csDropDown", "csSimple", "csDropDownList"}, &TElComboBox::Style,
                           &TElComboBox::SetStyle, csDropDown)
        .Bool("UseHistory", &TElComboBox::UseHistory, &TElComboBox::SetUseHistory, false);
  });
  return true;
}();

}  // namespace

}  // namespace Themed
