// Makes TRichEdit known to form files, so that its descendants inherit the
// control properties and its own.
#include "controls/RichEdit.h"
#include "rtl/Published.h"

namespace Controls {

namespace {

void Register() {
  Rtl::RegisterComponentClass<TRichEdit>({.Name = u"TRichEdit", .Parent = u"TWinControl"},
                                         [](Rtl::TPropertyBuilder<TRichEdit>& b) {
    b.Bool("ReadOnly", &TRichEdit::ReadOnly, &TRichEdit::SetReadOnly, false)
        .Enum<TScrollStyle>("ScrollBars", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, &TRichEdit::ScrollBars,
                            &TRichEdit::SetScrollBars, ssNone);
  });
}

// Loading the library makes the class known.
[[maybe_unused]] const bool kRegistered = (Register(), true);

}  // namespace

}  // namespace Controls
