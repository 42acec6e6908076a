// Makes TElMemo known to form files.
#include "rtl/Published.h"
#include "themed/ElMemo.h"

namespace Themed {

namespace {

const bool kMemoRegistered = [] {
  Rtl::TClassInfo info;
  info.ClassName = u"TElMemo";
  info.ParentClassName = u"TWinControl";
  info.Create = [](Rtl::TComponent* owner) -> Rtl::TComponent* { return new TElMemo(owner); };
  Rtl::TPropertyBuilder<TElMemo>(info.Properties)
      .Bool("ReadOnly", &TElMemo::ReadOnly, &TElMemo::SetReadOnly, false)
      .Bool("WantReturns", &TElMemo::WantReturns, &TElMemo::SetWantReturns, true)
      .Bool("WordWrap", &TElMemo::WordWrap, &TElMemo::SetWordWrap, true)
      .Color("Color", &TElMemo::Color, &TElMemo::SetColor, Rtl::clWindow);
  Rtl::RegisterClass(std::move(info));
  return true;
}();

}  // namespace

}  // namespace Themed
