/*
 * Wires the splitter's snap buttons to the file list, and a picked colour to the viewer's
 * highlights. The splitter itself keeps the remembered size between closing and reopening, while
 * the list's width alone tells whether it is closed. The state report gets functions that read the
 * controls whenever the report is built.
 */
#include "SnapHandling.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ColourListBox.h"
#include "ReadableTextColour.h"
#include "RicheditSourceTextU.h"
#include "StateReport.h"
#include "controls/Graphics.h"
#include "myElSplit3.h"

namespace QxDemo {

void HandleSnapButtons(myElSplit3::TmyElButtonedSplitter& splitter, Controls::TControl& fileList) {
  // The handler holds references, so both controls must live as long as it can be called.
  splitter.OnButtonPressed = [&splitter, &fileList](Rtl::TObject*, bool isLeftButton) {
    const bool closed = fileList.Width() == 0;
    if (isLeftButton && !closed) {
      // Taken before the list shrinks, because the splitter's Left is the size to remember. It is
      // measured from the parent's edge, not from the list's.
      splitter.SetSizeBeforeSnap(splitter.Left());
      fileList.SetWidth(0);
    } else if (!isLeftButton && closed) {
      // The window may have shrunk since: leave the far side its minimum.
      int32_t widest = splitter.MinSizeTopLeft();
      if (Controls::TWinControl* parent = splitter.Parent())
        widest = std::max(widest, parent->ClientWidth() - splitter.Width() - splitter.MinSizeBottomRight());
      // Widest starts at the near side's minimum and only grows, so the bounds given to clamp are
      // never reversed. With a client width of 800, a splitter of 10 and a far minimum of 300,
      // widest is 490, and a remembered 600 becomes 490.
      const int32_t width = std::clamp(splitter.SizeBeforeSnap(), splitter.MinSizeTopLeft(), widest);
      // Turns the splitter position back into a width: position 490 with the list at left 5 gives
      // 485.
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

namespace {

std::string Hex(Rtl::TColor colour) {
  const Rtl::TColor rgb = Controls::ColorToRGB(colour);
  // Room for "#", six hex digits and the closing null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", Rtl::GetRValue(rgb), Rtl::GetGValue(rgb), Rtl::GetBValue(rgb));
  return text;
}

}  // namespace

void AddSnapAndColourState(TStateReport& report, const myElSplit3::TmyElButtonedSplitter& splitter,
                           const ColourListBox::TColourListBox& colours,
                           const RicheditSourceTextU::TSourceTextRichEdit& viewer) {
  report.Add("splitter.size_before_snap", [&splitter] { return std::to_string(splitter.SizeBeforeSnap()); });
  report.Add("colours.selected", [&colours] { return std::to_string(colours.ItemIndex()); });
  report.Add("colours.top_index", [&colours] { return std::to_string(colours.TopIndex()); });
  report.Add("colours.item_height", [&colours] { return std::to_string(colours.ItemHeight()); });
  report.Add("viewer.keyword_colours",
             [&viewer] { return Hex(viewer.CorTextoKW()) + " on " + Hex(viewer.CorTextoFundoKW()); });
}

}  // namespace QxDemo
