// The published properties of TmyElButtonedSplitter and its place on the
// designer's palette.
#include "PaletteImages.h"
#include "myElSplit3.h"
#include "rtl/Published.h"

namespace myElSplit3 {

void Register() {
  using Splitter = TmyElButtonedSplitter;
  Rtl::RegisterComponentClass<Splitter>(
      {.Name = u"TmyElButtonedSplitter", .Parent = u"TCustomElPanel", .PalettePage = u"Samples",
       .PaletteImage = PaletteImages::TMYELBUTTONEDSPLITTER},
      [](Rtl::TPropertyBuilder<Splitter>& b) {
        // Align comes from the control with its default alNone, so the
        // construction value alLeft is always written.
        b.Int<Controls::TCursor>("Cursor", &Splitter::Cursor, &Splitter::SetCursor, Controls::crHSplit)
            .Ref<Controls::TControl>("ControlTopLeft", &Splitter::ControlTopLeft, &Splitter::SetControlTopLeft)
            .Ref<Controls::TControl>("ControlBottomRight", &Splitter::ControlBottomRight,
                                     &Splitter::SetControlBottomRight)
            .Int<int32_t>("MinSizeTopLeft", &Splitter::MinSizeTopLeft, &Splitter::SetMinSizeTopLeft, 20)
            .Int<int32_t>("MinSizeBottomRight", &Splitter::MinSizeBottomRight, &Splitter::SetMinSizeBottomRight, 20)
            .Bool("AutoSnap", &Splitter::AutoSnap, &Splitter::SetAutoSnap, false)
            .Bool("AutoHide", &Splitter::AutoHide, &Splitter::SetAutoHide, false)
            // Both snap sides come before ShowSnapButton, which depends on them.
            .Bool("SnapTopLeft", &Splitter::SnapTopLeft, &Splitter::SetSnapTopLeft, true)
            .Bool("SnapBottomRight", &Splitter::SnapBottomRight, &Splitter::SetSnapBottomRight, true)
            .Bool("ShowSnapButton", &Splitter::ShowSnapButton, &Splitter::SetShowSnapButton, false)
            .Bool("SnapOnly", &Splitter::SnapOnly, &Splitter::SetSnapOnly, false)
            .Bool("InvertSnapButtons", &Splitter::InvertSnapButtons, &Splitter::SetInvertSnapButtons, false)
            .Enum<TElResizeStyle>("ResizeStyle", {"ersLine", "ersPattern"}, &Splitter::ResizeStyle,
                                  &Splitter::SetResizeStyle, ersLine)
            .Int<Controls::TCursor>("SnapButtonCursor", &Splitter::SnapButtonCursor, &Splitter::SetSnapButtonCursor,
                                    Controls::crDefault)
            .Color("SnapButtonColor", &Splitter::SnapButtonColor, &Splitter::SetSnapButtonColor, Rtl::clBtnHighlight)
            .Color("SnapButtonDotColor", &Splitter::SnapButtonDotColor, &Splitter::SetSnapButtonDotColor,
                   Rtl::clBtnShadow)
            .Color("SnapButtonArrowColor", &Splitter::SnapButtonArrowColor, &Splitter::SetSnapButtonArrowColor,
                   Rtl::clBtnShadow);
      });
}

namespace {
// Loading the library offers the class to form readers and the palette.
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace myElSplit3
