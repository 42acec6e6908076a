/*
 * Colours and styles parts of a rich edit's text, either one given section or the places where a
 * matcher finds words from a list. For the words, the whole text is fetched and searched first;
 * the hits are then formatted with redrawing off, and the start and length of each go into the
 * caller's list, whose earlier contents are dropped.
 */
#include "Rtf_utils.h"

#include <vector>

#include "Rtf_utils_matcher.h"

namespace Rtf_utils {

namespace {

Controls::CHARFORMAT2W ColourFormat(Controls::TColor TextColour, Controls::TColor BackColour,
                                    Controls::TFontStyles Styles) {
  using namespace Controls;
  CHARFORMAT2W f;
  // The mask names all four styles, so one missing from Styles is switched off in the range, not
  // left as it was.
  f.dwMask = CFM_COLOR | CFM_BACKCOLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  if (Styles & fsBold) f.dwEffects |= CFE_BOLD;
  if (Styles & fsItalic) f.dwEffects |= CFE_ITALIC;
  if (Styles & fsUnderline) f.dwEffects |= CFE_UNDERLINE;
  if (Styles & fsStrikeOut) f.dwEffects |= CFE_STRIKEOUT;
  f.crTextColor = ColorToRGB(TextColour);
  f.crBackColor = ColorToRGB(BackColour);
  return f;
}

// Keeps redrawing off for a batch of formats, as the caller had it before.
class TRedrawOff {
public:
  // The earlier state is read before redrawing goes off; if it was off already, the destructor
  // leaves it off, so an outer batch is not cut short.
  explicit TRedrawOff(Controls::TRichEdit& edit) : FEdit(edit), FWasOn(edit.Redrawing()) { FEdit.SetRedraw(false); }
  ~TRedrawOff() {
    if (FWasOn) FEdit.SetRedraw(true);
  }
  TRedrawOff(const TRedrawOff&) = delete;
  TRedrawOff& operator=(const TRedrawOff&) = delete;

private:
  Controls::TRichEdit& FEdit;
  bool FWasOn;
};

}  // namespace

void RichEdit_ColourASection(Controls::TRichEdit& RichEdit, Controls::TColor TextColour, Controls::TColor BackColour,
                             Controls::TFontStyles Styles, const Useful_classes::double_longint_rec& Section) {
  RichEdit.SetCharFormatOfRange(Section.first, Section.second, ColourFormat(TextColour, BackColour, Styles));
}

int32_t RichEdit_ColourAllTheseWords(Controls::TRichEdit& RichEdit, Controls::TColor TextColour,
                                     Controls::TColor BackColour, Controls::TFontStyles Styles,
                                     const Rtl::TStrings& Words, Useful_classes::TDoubleLongIntList& Positions,
                                     const Mykpsmall::TProgressProc& Progress) {
  std::vector<Rtl::String> words;
  words.reserve(static_cast<size_t>(Words.Count()));
  for (int32_t i = 0; i < Words.Count(); ++i) words.push_back(Words.Get(i));
  const TKeywordMatcher matcher(words);

  // The scan takes the first 90 per cent, colouring the rest.
  int32_t lastReported = -1;
  auto report = [&](int32_t percent) {
    if (Progress && percent != lastReported) {
      lastReported = percent;
      Progress(percent);
    }
  };
  // Fetched from position 0, so a hit's offset in text serves unchanged as its position in the
  // control.
  const Rtl::String text = RichEdit.GetTextRange(0, RichEdit.CharCount());
  // Integer division scales the scan's figures: 50 becomes 45 and 100 becomes 90, while 0 and 1
  // both become 0 and report drops the repeat.
  const std::vector<TWordHit> hits = matcher.FindAll(text, [&](int32_t p) { report(p * 9 / 10); });

  Positions.Clear();
  Positions.Reserve(hits.size());
  {
    const TRedrawOff batch(RichEdit);
    const Controls::CHARFORMAT2W format = ColourFormat(TextColour, BackColour, Styles);
    for (const TWordHit& hit : hits) {
      RichEdit.SetCharFormatOfRange(hit.Start, hit.Length, format);
      Positions.Add(hit.Start, hit.Length);
    }
  }
  report(100);
  return Positions.Count();
}

void RichEdit_ScrollToPOsition(Controls::TRichEdit& RichEdit, int32_t Position) {
  RichEdit.ScrollPositionIntoView(Position);
}

}  // namespace Rtf_utils
