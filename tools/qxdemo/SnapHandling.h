#pragma once
// The splitter's snap buttons and the highlight colour choice of the
// corpus browser.
#include "rtl/Colors.h"

namespace myElSplit3 {
class TmyElButtonedSplitter;
}
namespace ColourListBox {
class TColourListBox;
}
namespace RicheditSourceTextU {
class TSourceTextRichEdit;
}

namespace QxDemo {

class TStateReport;

// The left-pointing button closes the file list; the other opens it again
// at the size it had (the splitter's SizeBeforeSnap). Whatever the window's
// size, the bar leaves both sides their minimums.
void HandleSnapButtons(myElSplit3::TmyElButtonedSplitter& splitter);

// The colour list shows each colour's name, so that white and the pale
// colours are more than empty rows.
void ShowColourNames(ColourListBox::TColourListBox& colours);

// Highlights in the viewer take the colour as ground and black or white
// text, whichever reads on it.
void UseHighlightColour(RicheditSourceTextU::TSourceTextRichEdit& viewer, Rtl::TColor colour);

// For a state file: the splitter's remembered size, the chosen colour and
// where the colour list's rows are, the colours the highlights take.
void AddSnapAndColourState(TStateReport& report, const myElSplit3::TmyElButtonedSplitter& splitter,
                           const ColourListBox::TColourListBox& colours,
                           const RicheditSourceTextU::TSourceTextRichEdit& viewer);

}  // namespace QxDemo
