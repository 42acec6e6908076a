#pragma once
// TRichEditWithLinks: a rich edit with clickable hyperlinks (detected URLs,
// links set on the selection or the word at the caret, e-mail addresses it
// finds), one-call formatting of the word at the caret or the selection, and
// printing with a header line on the first page.
#include <cstdint>
#include <functional>

#include "Wdef.h"
#include "controls/RichEdit.h"
#include "rtl/OperationGuard.h"

namespace RichEditWithLinksU {

using Controls::TColor;
using Controls::TFontStyles;

// cpMin, cpMax: the link's characters, first and one past the last;
// lpstrText: exactly those characters.
using TLinkClicked =
    std::function<void(Rtl::TObject* Sender, int32_t cpMin, int32_t cpMax, const Rtl::String& lpstrText)>;

class TRichEditWithLinks : public Controls::TRichEdit {
public:
  explicit TRichEditWithLinks(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override;

  // Raises OnHyperlinkClicked for a left double click on a link.
  void CNNotify(Controls::TWMNotify& Message) override;

  void SetSelectionHyperlink(bool Hyperlink);
  // The word at the caret when nothing is selected and the caret is in a
  // word, otherwise the selection (an empty one: what is typed next).
  void SetWordOrSelHyper(bool IsHyperlink);
  void SetWordOrSelBold(bool IsBold);
  void SetWordOrSelItalics(bool IsItalics);
  void SetWordOrSelUnderlined(bool IsUnderline);
  void SetWordOrSelTextColour(TColor AColour);
  void SetWordOrSelBackgroundColour(TColor AColour);
  // The name is cut to 31 characters, as the format record holds.
  void SetWordOrSelFontname(const Rtl::String& AName);
  // The whole control's background; the colour's low 24 bits as RGB, so a
  // system colour does not give its own colour here.
  void SetBackgroundColour(TColor AColour);

  // The mail-link search and printing run one at a time: called from a
  // handler of the other (a repaint, the printer canvas's font change), or
  // from another thread meanwhile, they raise Rtl::EComponentBusy naming it.
  //
  // Makes every e-mail-like address (the run of visible characters around
  // an at sign, without angle brackets) a link.
  void FindAndSelectMailtos();
  // Appends s with the link format for what follows, then an empty line.
  void AddAndSetHyperlink(const Rtl::String& s);
  // Appends s as a new bulleted line.
  void AddBulleted(const Rtl::String& s);
  // Puts the caret at the start and scrolls to it; a hidden control is left alone.
  void ScrollToTop();

  // Prints the whole text as one job named Caption within the margins of
  // printer_info, with PrintHeader above the text on the first page. A job
  // that fails, or whose text does not fit within the margins, is aborted
  // and the error reaches the caller.
  void Print(const Rtl::String& Caption) override;

  const Rtl::String& PrintHeader() const { return fPrintHeader; }
  void SetPrintHeader(const Rtl::String& v) { fPrintHeader = v; }
  // The host's handler for a double-clicked link.
  TLinkClicked OnHyperlinkClicked;
  // Margins 1 to 4 are left, top, right and bottom; the page rectangle is
  // filled in when printing.
  Wdef::TQXPrinter_rec printer_info;

protected:
  void CreateWnd() override;
  void SetItHyperlink(bool on, uint32_t scope);
  void SetWordOrSelColour(TColor AColour, bool TextColour, uint32_t scope);
  void SetWordOrSelFontStyle(bool on, Controls::TFontStyleFlag style, uint32_t scope);
  void fSetWordOrSelFontName(const Rtl::String& AName, uint32_t scope);

private:
  Rtl::String fPrintHeader;
  Rtl::TOperationGuard fBusy;
};

// The header's font on the printer: the nearest installed face is used
// where this one is missing.
inline constexpr char16_t kPrintHeaderFontName[] = u"Arial";
constexpr int32_t kPrintHeaderFontSize = 10;

// Registers the class with its published properties on the palette page
// "Samples".
void Register();

}  // namespace RichEditWithLinksU
