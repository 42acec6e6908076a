/*
 * Shows a source text read-only in a rich edit, greys its markup and highlights keywords that can
 * then be stepped through. Loading fills a line list from the file and copies its text to the
 * control, with or without markup. That list stays the reference, since it turns file byte offsets
 * into character positions. Highlighting stores the places found, and the stepping reads them, so
 * it finds nothing until keywords have been highlighted. Colours, styles and markup characters are
 * held as settings that the next colouring pass uses.
 */
#include "RicheditSourceTextU.h"

#include <vector>

#include "My_string_functions.h"
#include "Rtf_utils.h"
#include "Wingenok_screen.h"
#include "controls/RedrawScope.h"
#include "rtl/Published.h"
#include "rtl/UpdateScope.h"

namespace RicheditSourceTextU {

namespace {

// All three channels are 0xC0, so the colour is the same in RGB and BGR order.
constexpr TColor kMarkupGrey = 0xC0C0C0;

}  // namespace

TSourceTextRichEdit::TSourceTextRichEdit(Rtl::TComponent* AOwner)
    : Controls::TRichEdit(AOwner),
      fsource_txt(std::make_unique<myFileStringlists::TQXSourceTextFileStringList>(0)),
      fKWS(std::make_unique<Rtl::TStringList>()),
      fKW_Positions(std::make_unique<Useful_classes::TDoubleLongIntList>()) {
  // Typing would shift the characters away from the positions computed from the file.
  SetReadOnly(true);
  SetScrollBars(Controls::ssVertical);
  // Scales with the screen: 96 pixels per inch give 96 / 20 = 4 pixels.
  SetBorderWidth(Wingenok::PixelsPerInch() / 20);
}

TSourceTextRichEdit::~TSourceTextRichEdit() = default;

Rtl::String TSourceTextRichEdit::ClassName() const { return u"TSourceTextRichEdit"; }

// List and control are both emptied before the file is opened, so a load that raises an error
// leaves no earlier text behind. Returns false, with the control still empty, when the file yields
// no lines.
bool TSourceTextRichEdit::LoadedASourceText(const Rtl::String& filename, uint32_t anLCID,
                                            Mykpsmall::TProgressProc aProgress) {
  const Rtl::TOperationScope busy(fBusy, u"LoadedASourceText");
  fsource_txt->Clear();
  // The first callback ever given stays in fProgress, while the list gets the current one on each
  // load. The copy has to come before the move below.
  if (!fProgress) fProgress = aProgress;
  fsource_txt->SetProgressProc(std::move(aProgress));
  Clear();
  // Must precede the load, which picks the code page for 8-bit text from the language.
  fsource_txt->SetLanguage(anLCID);
  fsource_txt->LoadFromFile(filename);
  if (fsource_txt->Count() < 1) return false;
  ShowTheText();
  return true;
}

void TSourceTextRichEdit::ShowTheText() {
  if (without_markup) {
    SetText(My_string_functions::WithoutMarkup(fsource_txt->Text(), fmarkup_on, fmarkup_off, fmarkup_span));
    return;
  }
  const Rtl::TUpdateScope update(Lines());
  SetText(fsource_txt->Text());
}

// Writes the text anew from the list, so no file is read again; colours have to be applied
// afterwards.
void TSourceTextRichEdit::SetWithOrWithoutMarkup(bool v) {
  const Rtl::TOperationScope busy(fBusy, u"SetWithOrWithoutMarkup");
  without_markup = v;
  ShowTheText();
}

void TSourceTextRichEdit::ColourMarkupGrey(const TWhereAreWeEvent& OnFoundOne) {
  const Rtl::TOperationScope busy(fBusy, u"ColourMarkupGrey");
  const Controls::TRedrawScope redraw(*this);
  // Clears a stop left from an earlier run, which would otherwise end this search after its first
  // opening.
  Mykpsmall::panic_mode = false;
  // Indexes into this copy serve as positions in the control, where a paragraph break counts as
  // one character.
  const Rtl::String text = My_string_functions::WindowsStringToUnixString(Text());
  const auto textlen = static_cast<int32_t>(text.size());
  // The stretches are greyed in one batch after the search, also when a
  // handler of OnFoundOne raises an error.
  std::vector<Useful_classes::double_longint_rec> stretches;
  auto greyStretches = [&] {
    Rtf_utils::RichEdit_ColourSections(*this, kMarkupGrey, fDefTextFundoColour, fEstiloTextoDefault, stretches);
  };
  // The scanner pairs each opening with the first closing after it in one
  // forward pass; the stretches, calls and current_pos are those of a search
  // from each opening in turn.
  My_string_functions::TMarkupScanner scanner(text, fmarkup_on, fmarkup_off);
  int32_t on = 0, off = 0;
  try {
    while (scanner.Next(on, off)) {
      // Called for each opening found, even one that will not be greyed; the position passed
      // counts from 1.
      if (OnFoundOne) OnFoundOne(on + 1, textlen);
      // A negative off means no closing was found. With a span of 10, an opening at 4 and a
      // closing at 14 still pass (14 - 4 = 10) and give the stretch {4, 11}, both marks included;
      // a closing at 15 is too far.
      if (off >= 0 && off - on <= fmarkup_span) {
        current_pos = on;
        stretches.push_back({on, off - on + 1});
      }
      // Tested after the stretch is stored, so a handler that calls Stop still gets the current
      // one greyed.
      if (Mykpsmall::panic_mode) break;
    }
  } catch (...) {
    greyStretches();
    throw;
  }
  greyStretches();
}

void TSourceTextRichEdit::HighlightKWs(const Rtl::TStrings& keywds, const Mykpsmall::TProgressProc& aProgress) {
  const Rtl::TOperationScope busy(fBusy, u"HighlightKWs");
  fKWS->Clear();
  fKWS->AddStrings(keywds);
  // The plain colours and the highlights are drawn together, once.
  const Controls::TRedrawScope redraw(*this);
  // Removes the highlights of an earlier keyword list before the new ones are drawn.
  RestoreDefaultColours();
  const int32_t found = Rtf_utils::RichEdit_ColourAllTheseWords(*this, fCorTextoKW, fCorTextoFundoKW, fEstiloTextoKW,
                                                                *fKWS, *fKW_Positions, aProgress);
  if (found < 0) {
    SetSelStart(0);
    SetSelLength(0);
  }
}

// BytePos counts bytes of the file, wordlength characters in the control. In a marked UTF-16 file
// holding "ab", CR LF, "cd", byte 10 is the c: 10 / 2 - 1 = 4, less 1 because CR LF is one
// character here, gives 3.
void TSourceTextRichEdit::HighlightASourceTextWord(int32_t BytePos, int32_t wordlength) {
  const int32_t start = fsource_txt->RichedCharacterPosition(BytePos);
  Rtf_utils::RichEdit_ColourASection(*this, fCorTextoKW, fCorTextoFundoKW, fEstiloTextoKW, {start, wordlength});
  SetSelLength(0);
}

// The index is not checked here; GotoNextKW keeps it between 0 and the count less one.
Useful_classes::double_longint_rec TSourceTextRichEdit::GetAHghlightPosition(int32_t index) const {
  return fKW_Positions->GetADouble(index);
}

// Steps to the next or previous highlight, wrapping at both ends: with 3 highlights, next from 2
// gives 0 and previous from 0 gives 2. Returns {-1, 0} and leaves the selection alone when there
// is nothing to go to.
Useful_classes::double_longint_rec TSourceTextRichEdit::GotoNextKW(bool Previous) {
  Useful_classes::double_longint_rec result{-1, 0};
  const int32_t count = HighlightsFoundCount();
  if (fKWS->Count() == 0 || count == 0) return result;
  if (Previous) {
    --SelectedHighlight;
    if (SelectedHighlight < 0) SelectedHighlight = count - 1;
  } else {
    ++SelectedHighlight;
    if (SelectedHighlight >= count) SelectedHighlight = 0;
  }
  // A host may have set SelectedHighlight past the end; search from the last.
  if (SelectedHighlight >= count) SelectedHighlight = count - 1;
  // Invalid entries are skipped towards the start, whichever way the step went.
  while (SelectedHighlight >= 0) {
    const auto entry = GetAHghlightPosition(SelectedHighlight);
    if (entry.first >= 0) {
      result = entry;
      break;
    }
    --SelectedHighlight;
  }
  if (result.first >= 0) {
    Rtf_utils::RichEdit_ScrollToPOsition(*this, result.first);
    SetSelStart(result.first);
    SetSelLength(1);
  }
  return result;
}

void TSourceTextRichEdit::RestoreDefaultColours() {
  // A batch of one: kept over the document's formats like the greying and
  // highlights it replaces, instead of a merge over every paragraph.
  Rtf_utils::RichEdit_ColourSections(*this, fDefTextColour, fDefTextFundoColour, 0, {{0, GetTextLen()}});
}

// Only stores the values; text already on screen keeps its look until it is next coloured.
void TSourceTextRichEdit::SetColoursEtc(bool AsDefault, TColor aTextColour, TColor aTextBackground,
                                        TFontStyles aTextStyle) {
  if (AsDefault) {
    fDefTextColour = aTextColour;
    fDefTextFundoColour = aTextBackground;
    fEstiloTextoDefault = aTextStyle;
  } else {
    fCorTextoKW = aTextColour;
    fCorTextoFundoKW = aTextBackground;
    fEstiloTextoKW = aTextStyle;
  }
}

// aSpan is the largest distance from opening to closing mark. Shown text is not updated.
void TSourceTextRichEdit::SetMarkupEtc(int32_t aSpan, char16_t aMON, char16_t aMOFF) {
  fmarkup_span = aSpan;
  fmarkup_on = aMON;
  fmarkup_off = aMOFF;
}

// The flag belongs to Mykpsmall, not to this control, and ColourMarkupGrey reads it once per
// opening found.
void TSourceTextRichEdit::Stop() { Mykpsmall::panic_mode = true; }

void Register() {
  using T = TSourceTextRichEdit;
  Rtl::RegisterComponentClass<T>({.Name = u"TSourceTextRichEdit", .Parent = u"TRichEdit", .PalettePage = u"Samples"},
                                 [](Rtl::TPropertyBuilder<T>& b) {
    const std::vector<std::string> styles{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
    b.Char("MarkupOn", &T::MarkupOn, &T::SetMarkupOn, std::nullopt)
        .Char("MarkupOff", &T::MarkupOff, &T::SetMarkupOff, std::nullopt)
        .Int<int32_t>("MarkupSpan", &T::MarkupSpan, &T::SetMarkupSpan, std::nullopt)
        .Bool("WithoutMarkup", &T::WithoutMarkup, &T::SetWithOrWithoutMarkup, std::nullopt)
        .Color("CorTextoDefault", &T::CorTextoDefault, &T::SetCorTextoDefault, std::nullopt)
        .Color("CorTextoFundoDefault", &T::CorTextoFundoDefault, &T::SetCorTextoFundoDefault, std::nullopt)
        .Color("CorTextoKW", &T::CorTextoKW, &T::SetCorTextoKW, std::nullopt)
        .Color("CorTextoFundoKW", &T::CorTextoFundoKW, &T::SetCorTextoFundoKW, std::nullopt)
        .Set<TFontStyles>("EstiloTextoDefault", styles, &T::EstiloTextoDefault, &T::SetEstiloTextoDefault,
                          std::nullopt)
        .Set<TFontStyles>("EstiloTextoKW", styles, &T::EstiloTextoKW, &T::SetEstiloTextoKW, std::nullopt);
  });
}

namespace {
// Initialising this constant runs Register at program start; the comma expression supplies the
// value.
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace RicheditSourceTextU
