/*
 * Turns sections or found words into runs of characters and gives them to the rich edit as one
 * batch sharing one format. The three colouring routines differ only in where their runs come
 * from: one section, a list of sections, or a whole-word search of the full text. Each builds its
 * format with ColourFormat and ends in ColourRuns. The word search also refills the caller's list
 * of positions from the same hits. Scrolling is a plain call to the control.
 */
#include "Rtf_utils.h"

#include <vector>

#include "Keyword_matcher.h"
#include "controls/RedrawScope.h"

namespace Rtf_utils {

namespace {

Controls::CHARFORMAT2W ColourFormat(Controls::TColor TextColour, Controls::TColor BackColour,
                                    Controls::TFontStyles Styles) {
  using namespace Controls;
  CHARFORMAT2W f;
  // The mask names all four styles, so a style missing from Styles is switched off in the run
  // instead of keeping its earlier state.
  f.dwMask = CFM_COLOR | CFM_BACKCOLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  if (Styles & fsBold) f.dwEffects |= CFE_BOLD;
  if (Styles & fsItalic) f.dwEffects |= CFE_ITALIC;
  if (Styles & fsUnderline) f.dwEffects |= CFE_UNDERLINE;
  if (Styles & fsStrikeOut) f.dwEffects |= CFE_STRIKEOUT;
  // System colours are resolved to real RGB values here, as the format record holds plain colours.
  f.crTextColor = ColorToRGB(TextColour);
  f.crBackColor = ColorToRGB(BackColour);
  return f;
}

// Every colouring of this unit ends here: one batch of runs of one format
// handed to the rich edit's format overlay, with redrawing off while it is
// taken over and one repaint after it.
void ColourRuns(Controls::TRichEdit& RichEdit, const Controls::CHARFORMAT2W& Format,
                const std::vector<Controls::TFormatRun>& Runs) {
  const Controls::TRedrawScope redraw(RichEdit);
  RichEdit.ApplyFormatRuns(std::span(&Format, 1), Runs);
}

}  // namespace

void RichEdit_ColourASection(Controls::TRichEdit& RichEdit, Controls::TColor TextColour, Controls::TColor BackColour,
                             Controls::TFontStyles Styles, const Useful_classes::double_longint_rec& Section) {
  ColourRuns(RichEdit, ColourFormat(TextColour, BackColour, Styles), {{Section.first, Section.second, 0}});
}

// An empty list still reaches ColourRuns, with no runs.
void RichEdit_ColourSections(Controls::TRichEdit& RichEdit, Controls::TColor TextColour, Controls::TColor BackColour,
                             Controls::TFontStyles Styles,
                             const std::vector<Useful_classes::double_longint_rec>& Sections) {
  std::vector<Controls::TFormatRun> runs;
  runs.reserve(Sections.size());
  for (const auto& s : Sections) runs.push_back({s.first, s.second, 0});
  ColourRuns(RichEdit, ColourFormat(TextColour, BackColour, Styles), runs);
}

int32_t RichEdit_ColourAllTheseWords(Controls::TRichEdit& RichEdit, Controls::TColor TextColour,
                                     Controls::TColor BackColour, Controls::TFontStyles Styles,
                                     const Rtl::TStrings& Words, Useful_classes::TDoubleLongIntList& Positions,
                                     const Mykpsmall::TProgressProc& Progress) {
  std::vector<Rtl::String> words;
  words.reserve(static_cast<size_t>(Words.Count()));
  for (int32_t i = 0; i < Words.Count(); ++i) words.push_back(Words.Get(i));
  const Keyword_matcher::TKeywordMatcher matcher(words);

  // The scan takes the first 90 per cent, colouring the rest.
  int32_t lastReported = -1;
  // Passes on a percentage only when it differs from the last one, and does nothing without a
  // handler. Starting at -1 lets a first 0 through.
  auto report = [&](int32_t percent) {
    if (Progress && percent != lastReported) {
      lastReported = percent;
      Progress(percent);
    }
  };
  const Rtl::String text = RichEdit.GetTextRange(0, RichEdit.CharCount());
  // Scales the scan's progress in whole numbers: 50 is reported as 45, 100 as 90.
  const std::vector<Keyword_matcher::TWordHit> hits = matcher.FindAll(text, [&](int32_t p) { report(p * 9 / 10); });

  // The old positions go only after the scan, so an exception thrown during it, for instance by
  // the progress handler, leaves the caller's list as it was.
  Positions.Clear();
  Positions.Reserve(hits.size());
  std::vector<Controls::TFormatRun> runs;
  runs.reserve(hits.size());
  // One run and one position per hit, in the same order, so an index into Positions also names the
  // coloured run.
  for (const Keyword_matcher::TWordHit& hit : hits) {
    runs.push_back({hit.Start, hit.Length, 0});
    Positions.Add(hit.Start, hit.Length);
  }
  ColourRuns(RichEdit, ColourFormat(TextColour, BackColour, Styles), runs);
  // Reached without hits too, so the handler still gets its 100.
  report(100);
  return Positions.Count();
}

void RichEdit_ScrollToPOsition(Controls::TRichEdit& RichEdit, int32_t Position) {
  RichEdit.ScrollPositionIntoView(Position);
}

}  // namespace Rtf_utils
