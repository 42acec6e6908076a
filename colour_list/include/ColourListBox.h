#pragma once
// TColourListBox: an owner-drawn list of the palette's named colours. Each
// entry shows a swatch; in foreground mode also its name (or a sample text)
// written in that colour on a white or, for light colours, grey ground.
#include <cstdint>
#include "controls/ListBox.h"

namespace ColourListBox {

class TColourListBox : public Controls::TCustomListBox {
public:
  explicit TColourListBox(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override;

  // Published as _IsForeground, _ShowCustomText and _CustomText; each
  // setter stores the value and repaints at once.
  bool IsForeground() const { return FIsForeground; }
  void SetIsForeground(bool Value);
  bool ShowCustomText() const { return FShowCustomText; }
  void SetShowCustomText(bool Value);
  const Rtl::String& CustomText() const { return FCustomText; }
  void SetCustomText(const Rtl::String& Value);

  // Selects the first entry whose stored palette colour is acolour, or none.
  void TryToSelect(int32_t acolour);
  // The colour of the selected entry; 0 with none.
  int32_t SelectedColour() const;

protected:
  void CreateWnd() override;
  // The colour an entry stands for (system colours for the marked first
  // entries); 0 for an index outside the list.
  int32_t GetAColour(int32_t Index) const;
  Rtl::String GetText(int32_t Index) const;
  void MyDrawItem(Controls::TWinControl* Control, int32_t Index, const Controls::TRect& Rect,
                  Controls::TOwnerDrawState State);

private:
  void BecomeColourList();
  bool FShowCustomText = false;
  bool FIsForeground = false;
  Rtl::String FCustomText;
};

// Registers TColourListBox on the palette page "Samples".
void Register();

}  // namespace ColourListBox
