// Makes TRichEdit known to form files, so that its descendants inherit the
// control properties and its own.
#include "controls/RichEdit.h"
#include "rtl/Published.h"

namespace Controls {

namespace {

const bool kRichEditRegistered = [] {
  Rtl::TClassInfo info;
  info.ClassName = u"TRichEdit";
  info.ParentClassName = u"TWinControl";
  info.Create = [](Rtl::TComponent* owner) -> Rtl::TComponent* { return new TRichEdit(owner); };
  Rtl::TPropertyBuilder<TRichEdit>(info.Properties)
      .Bool("ReadOnly", &TRichEdit::ReadOnly, &TRichEdit::SetReadOnly, false)
      .Enum<TScrollStyle>("ScrollBars", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, &TRichEdit::ScrollBars,
                          &TRichEdit::SetScrollBars, ssNone);
  Rtl::RegisterClass(std::move(info));
  return true;
}();

}  // namespace

}  // namespace Controls
