// Makes TElComboBox known to form files.
#include "rtl/Published.h"
#include "themed/ElComboBox.h"

namespace Themed {

namespace {

const bool kComboRegistered = [] {
  Rtl::TClassInfo info;
  info.ClassName = u"TElComboBox";
  info.ParentClassName = u"TWinControl";
  info.Create = [](Rtl::TComponent* owner) -> Rtl::TComponent* { return new TElComboBox(owner); };
  Rtl::TPropertyBuilder<TElComboBox>(info.Properties)
      .Enum<TComboBoxStyle>("Style", {"csDropDown", "csSimple", "csDropDownList"}, &TElComboBox::Style,
                            &TElComboBox::SetStyle, csDropDown)
      .Bool("UseHistory", &TElComboBox::UseHistory, &TElComboBox::SetUseHistory, false);
  Rtl::RegisterClass(std::move(info));
  return true;
}();

}  // namespace

}  // namespace Themed
