#include "SnapHandling.h"

#include <algorithm>

#include "ColourListBox.h"
#include "ReadableTextColour.h"
#include "RicheditSourceTextU.h"
#include "myElSplit3.h"

namespace QxDemo {

void HandleSnapButtons(myElSplit3::TmyElButtonedSplitter& splitter, Controls::TControl& fileList) {
  splitter.OnButtonPressed = [&splitter, &fileList](Rtl::TObject*, bool isLeftButton) {
    const bool closed = fileList.Width() == 0;
    if (isLeftButton && !closed) {
      splitter.SetSizeBeforeSnap(splitter.Left());
      fileList.SetWidth(0);
    } else if (!isLeftButton && closed) {
      // The window may have shrunk since: leave the far side its minimum.
      int32_t widest = splitter.MinSizeTopLeft();
      if (Controls::TWinControl* parent = splitter.Parent())
        widest = std::max(widest, parent->ClientWidth() - splitter.Width() - splitter.MinSizeBottomRight());
      const int32_t width = std::clamp(splitter.SizeBeforeSnap(), splitter.MinSizeTopLeft(), widest);
      fileList.SetWidth(width - fileList.Left());
    }
  };
}

void ShowColourNames(ColourListBox::TColourListBox& colours) {
  colours.SetShowCustomText(false);
  colours.SetIsForeground(true);
}

void UseHighlightColour(RicheditSourceTextU::TSourceTextRichEdit& viewer, Rtl::TColor colour) {
  viewer.SetCorTextoFundoKW(colour);
  viewer.SetCorTextoKW(ColourListBox::ReadableTextColour(colour));
}

}  // namespace QxDemo
