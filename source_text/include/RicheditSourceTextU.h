#pragma once
// TSourceTextRichEdit: a read-only rich edit that shows one source text with
// its markup greyed (or removed), highlights keywords and steps between them.
#include <cstdint>
#include <functional>
#include <memory>

#include "Mykpsmall.h"
#include "Useful_classes.h"
#include "controls/RichEdit.h"
#include "myFileStringlists.h"
#include "rtl/OperationGuard.h"
#include "rtl/StringList.h"

namespace RicheditSourceTextU {

using Controls::TColor;
using Controls::TFontStyles;

// here: the 1-based position of a markup-on character; textlen: the length
// of the text searched.
using TWhereAreWeEvent = std::function<void(int32_t here, int32_t textlen)>;

class TSourceTextRichEdit : public Controls::TRichEdit {
public:
  explicit TSourceTextRichEdit(Rtl::TComponent* AOwner);
  ~TSourceTextRichEdit() override;
  Rtl::String ClassName() const override;

  // Loading, greying, highlighting and showing the text again run one at a
  // time: called from a handler of another (its progress, OnFoundOne, the
  // load's yield), or from another thread meanwhile, they raise
  // Rtl::EComponentBusy naming it.
  //
  // Loads the file in the language's code page and shows it; true when it
  // gave at least one line. File errors reach the caller.
  bool LoadedASourceText(const Rtl::String& filename, uint32_t anLCID, Mykpsmall::TProgressProc aProgress);
  // Greys every stretch from a markup-on character to the first markup-off
  // character at most MarkupSpan characters after it.
  void ColourMarkupGrey(const TWhereAreWeEvent& OnFoundOne);
  // Puts the plain colours back, then highlights every whole-word occurrence
  // of the words and keeps their positions.
  void HighlightKWs(const Rtl::TStrings& keywds, const Mykpsmall::TProgressProc& aProgress);
  // Highlights the word at a byte offset of the file.
  void HighlightASourceTextWord(int32_t BytePos, int32_t wordlength);
  int32_t HighlightsFoundCount() const { return fKW_Positions->Count(); }
  // Steps to the next (or previous) valid highlight, wrapping at both ends,
  // scrolls to it and selects its first character. (-1, 0) when none.
  Useful_classes::double_longint_rec GotoNextKW(bool Previous);
  void RestoreDefaultColours();
  void SetColoursEtc(bool AsDefault, TColor aTextColour, TColor aTextBackground, TFontStyles aTextStyle);
  void SetMarkupEtc(int32_t aSpan, char16_t aMON, char16_t aMOFF);
  // Sets the process-wide stop flag that ends a greying loop.
  void Stop();

  const Mykpsmall::TProgressProc& ProgressProc() const { return fProgress; }
  void SetProgressProc(Mykpsmall::TProgressProc v) { fProgress = std::move(v); }
  char16_t MarkupOn() const { return fmarkup_on; }
  void SetMarkupOn(char16_t v) { fmarkup_on = v; }
  char16_t MarkupOff() const { return fmarkup_off; }
  void SetMarkupOff(char16_t v) { fmarkup_off = v; }
  int32_t MarkupSpan() const { return fmarkup_span; }
  void SetMarkupSpan(int32_t v) { fmarkup_span = v; }
  bool WithoutMarkup() const { return without_markup; }
  // Stores the choice and shows the loaded text again, uncoloured.
  void SetWithOrWithoutMarkup(bool v);
  TColor CorTextoDefault() const { return fDefTextColour; }
  void SetCorTextoDefault(TColor v) { fDefTextColour = v; }
  TColor CorTextoFundoDefault() const { return fDefTextFundoColour; }
  void SetCorTextoFundoDefault(TColor v) { fDefTextFundoColour = v; }
  TColor CorTextoKW() const { return fCorTextoKW; }
  void SetCorTextoKW(TColor v) { fCorTextoKW = v; }
  TColor CorTextoFundoKW() const { return fCorTextoFundoKW; }
  void SetCorTextoFundoKW(TColor v) { fCorTextoFundoKW = v; }
  TFontStyles EstiloTextoDefault() const { return fEstiloTextoDefault; }
  void SetEstiloTextoDefault(TFontStyles v) { fEstiloTextoDefault = v; }
  TFontStyles EstiloTextoKW() const { return fEstiloTextoKW; }
  void SetEstiloTextoKW(TFontStyles v) { fEstiloTextoKW = v; }
  const Rtl::TStringList& KWS() const { return *fKWS; }
  // The loaded source text.
  const myFileStringlists::TQXSourceTextFileStringList& SourceText() const { return *fsource_txt; }

  // The 0-based start of the markup stretch greyed last.
  int32_t current_pos = 0;
  // The index into the highlight positions of the highlight shown last.
  int32_t SelectedHighlight = 0;

protected:
  void ShowTheText();
  Useful_classes::double_longint_rec GetAHghlightPosition(int32_t index) const;
  // The highlight positions, for descendants that mark entries invalid.
  Useful_classes::TDoubleLongIntList& HighlightPositions() { return *fKW_Positions; }

private:
  Mykpsmall::TProgressProc fProgress;
  char16_t fmarkup_on = u'<';
  char16_t fmarkup_off = u'>';
  int32_t fmarkup_span = 500;
  bool without_markup = false;
  std::unique_ptr<myFileStringlists::TQXSourceTextFileStringList> fsource_txt;
  TColor fDefTextColour = 0;
  TColor fDefTextFundoColour = 0xFFFFFF;
  TColor fCorTextoKW = 0;
  TColor fCorTextoFundoKW = 0xFFFFFF;
  TFontStyles fEstiloTextoDefault = 0;
  TFontStyles fEstiloTextoKW = Controls::fsBold;
  std::unique_ptr<Rtl::TStringList> fKWS;
  std::unique_ptr<Useful_classes::TDoubleLongIntList> fKW_Positions;
  Rtl::TOperationGuard fBusy;
};

// Registers the class with its published properties on the palette page
// "Samples".
void Register();

}  // namespace RicheditSourceTextU
