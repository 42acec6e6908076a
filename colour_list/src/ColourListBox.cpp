#include "ColourListBox.h"

#include "Colour_utils.h"
#include "PaletteImages.h"
#include "rtl/Published.h"

namespace ColourListBox {

using Colour_utils::LightColours;
using Colour_utils::Standard_Colours;
using Colour_utils::StandardColourCount;
using Colour_utils::WindowsColours;
using Controls::TRect;

namespace {

// Entries beyond the palette have no colour, even if a host raises the count.
bool InPalette(int32_t Index) { return Index >= 0 && Index < StandardColourCount; }

}  // namespace

TColourListBox::TColourListBox(Rtl::TComponent* AOwner) : TCustomListBox(AOwner) {
  SetWidth(40);
  SetHeight(70);
  // Also without a window, so that selecting by colour works from the start.
  BecomeColourList();
}

Rtl::String TColourListBox::ClassName() const { return u"TColourListBox"; }

void TColourListBox::BecomeColourList() {
  OnDrawItem = [this](Controls::TWinControl* Control, int32_t Index, const TRect& Rect,
                      Controls::TOwnerDrawState State) { MyDrawItem(Control, Index, Rect, State); };
  SetStyle(Controls::lbVirtualOwnerDraw);
  SetCount(StandardColourCount);
}

void TColourListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  BecomeColourList();
}

void TColourListBox::SetIsForeground(bool Value) {
  FIsForeground = Value;
  Refresh();
}

void TColourListBox::SetShowCustomText(bool Value) {
  FShowCustomText = Value;
  Refresh();
}

void TColourListBox::SetCustomText(const Rtl::String& Value) {
  FCustomText = Value;
  Refresh();
}

int32_t TColourListBox::GetAColour(int32_t Index) const {
  if (Index < 0 || Index >= Count() || !InPalette(Index)) return 0;
  const int32_t c = Standard_Colours[Index].Colour;
  if (WindowsColours.Contains(Index)) {
    switch (Index) {
      case 0: return Rtl::clBtnFace;
      case 1: return Rtl::clHighlight;
      case 2: return Rtl::clActiveCaption;
      default: return c;
    }
  }
  return c;
}

Rtl::String TColourListBox::GetText(int32_t Index) const {
  if (FShowCustomText) return FCustomText;
  return InPalette(Index) ? Rtl::String(Standard_Colours[Index].Name) : Rtl::String();
}

void TColourListBox::MyDrawItem(Controls::TWinControl*, int32_t Index, const TRect& Rect,
                                Controls::TOwnerDrawState State) {
  if (Index >= Count() || !InPalette(Index)) return;
  Controls::TCanvas& c = Canvas();
  const int32_t colour = GetAColour(Index);
  TRect r = Rect;
  c.Brush().SetColor((State & (Controls::odSelected | Controls::odFocused)) ? colour : Rtl::clWhite);
  c.FillRect(r);
  // The swatch, inside a one-pixel frame, after a margin of 5 pixels.
  r.Left += 5;
  c.Brush().SetColor(colour);
  c.Font().SetColor(colour);
  Controls::InflateRect(r, -1, -1);
  c.FillRect(r);
  if (!FIsForeground) return;
  // The text ground leaves a strip of the swatch 10 pixels wide.
  c.Brush().SetColor(LightColours.Contains(Index) ? Rtl::clGray : Rtl::clWhite);
  Controls::OffsetRect(r, 10, 0);
  c.FillRect(r);
  c.TextOut(r.Left, r.Top, GetText(Index));
}

void TColourListBox::TryToSelect(int32_t acolour) {
  SetItemIndex(-1);
  for (int32_t i = 0; i < StandardColourCount; ++i) {
    if (Standard_Colours[i].Colour == acolour) {
      SetItemIndex(i);
      break;
    }
  }
  Refresh();
}

int32_t TColourListBox::SelectedColour() const { return GetAColour(ItemIndex()); }

// ---- registration ----

void Register() {
  using C = TColourListBox;
  // No defaults: all three are always stored.
  Rtl::RegisterComponentClass<C>({.Name = u"TColourListBox", .Parent = u"TCustomListBox", .PalettePage = u"Samples",
                                  .PaletteImage = PaletteImages::TCOLOURLISTBOX},
                                 [](Rtl::TPropertyBuilder<C>& b) {
    b.Bool("_IsForeground", &C::IsForeground, &C::SetIsForeground, std::nullopt)
        .Bool("_ShowCustomText", &C::ShowCustomText, &C::SetShowCustomText, std::nullopt)
        .Str("_CustomText", &C::CustomText, &C::SetCustomText, std::nullopt);
  });
}

namespace {
// Loading the library offers the class to form readers and the palette.
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace ColourListBox
