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

void HandleSnapButtons(myElSplit3::TmyElButtonedSplitter& splitter) {
  // Through the splitter's own commit, so that its snapped state (and the
  // arrows drawn from it) is what a drag to the edge would leave.
  splitter.OnButtonPressed = [&splitter](Rtl::TObject*, bool isLeftButton) {
    if (isLeftButton && !splitter.SnappedLeft()) {
      splitter.CommitPosition(0, true);
    } else if (!isLeftButton && splitter.SnappedLeft()) {
      // The window may have shrunk since: the commit leaves the far side its minimum.
      splitter.CommitPosition(std::max(splitter.SizeBeforeSnap(), splitter.MinSizeTopLeft()), false);
    }
  };
  // A window made smaller squeezes the side beyond the bar first; the bar
  // gives way before that side goes below its minimum.
  if (Controls::TWinControl* parent = splitter.Parent()) {
    parent->OnResize = [&splitter, parent](Rtl::TObject*) {
      if (splitter.SnappedLeft()) return;
      if (splitter.Left() + splitter.Width() > parent->ClientWidth() - splitter.MinSizeBottomRight())
        splitter.CommitPosition(splitter.Left(), false);
    };
  }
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
  report.Add("splitter.snapped_left", [&splitter] { return std::string(splitter.SnappedLeft() ? "1" : "0"); });
  report.Add("colours.selected", [&colours] { return std::to_string(colours.ItemIndex()); });
  report.Add("colours.top_index", [&colours] { return std::to_string(colours.TopIndex()); });
  report.Add("colours.item_height", [&colours] { return std::to_string(colours.ItemHeight()); });
  report.Add("viewer.keyword_colours",
             [&viewer] { return Hex(viewer.CorTextoKW()) + " on " + Hex(viewer.CorTextoFundoKW()); });
}

}  // namespace QxDemo
