#pragma once
// Colouring and scrolling routines for rich edits. Every colouring goes to
// the rich edit's format overlay (TRichEdit::ApplyFormatRuns) in one batch,
// redrawn once.
#include <cstdint>
#include <vector>

#include "Mykpsmall.h"
#include "Useful_classes.h"
#include "controls/RichEdit.h"
#include "rtl/StringList.h"

namespace Rtf_utils {

// Gives the characters [Section.first, Section.first + Section.second) the
// text colour, background colour and exactly the font styles given.
void RichEdit_ColourASection(Controls::TRichEdit& RichEdit, Controls::TColor TextColour, Controls::TColor BackColour,
                             Controls::TFontStyles Styles, const Useful_classes::double_longint_rec& Section);

// The same for many sections in one go; where sections overlap the
// characters get the same colours.
void RichEdit_ColourSections(Controls::TRichEdit& RichEdit, Controls::TColor TextColour, Controls::TColor BackColour,
                             Controls::TFontStyles Styles,
                             const std::vector<Useful_classes::double_longint_rec>& Sections);

// Colours every whole-word occurrence of every word (compared by Unicode
// case folding; all words found in one pass over the text) and replaces the
// positions list with one (position, length) entry per occurrence in text
// order. Progress ends at 100; the selection is left where it was. Returns
// the number of occurrences.
int32_t RichEdit_ColourAllTheseWords(Controls::TRichEdit& RichEdit, Controls::TColor TextColour,
                                     Controls::TColor BackColour, Controls::TFontStyles Styles,
                                     const Rtl::TStrings& Words, Useful_classes::TDoubleLongIntList& Positions,
                                     const Mykpsmall::TProgressProc& Progress);

// Scrolls the rich edit so that the character at Position is in view.
void RichEdit_ScrollToPOsition(Controls::TRichEdit& RichEdit, int32_t Position);

}  // namespace Rtf_utils
