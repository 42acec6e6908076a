// TRichEditWithLinks: links, formatting of the word at the caret or the
// selection, e-mail addresses, appended lines, and printing with a header.
#include "RichEditWithLinksU.h"

#include <algorithm>
#include <vector>

#include "Printutilities.h"
#include "controls/Printers.h"
#include "controls/RedrawScope.h"
#include "rtl/Published.h"

namespace RichEditWithLinksU {

using namespace Controls;

namespace {

constexpr uint32_t kWordOrSelection = SCF_SELECTION | SCF_WORD;
constexpr TColor kLinkColour = 0xFF0000;  // 0x00BBGGRR: pure blue

bool InAddress(char16_t c, char16_t stop) { return c > u' ' && c != stop; }

// Punctuation around an address belongs to the sentence: "(a@b.org)," links
// a@b.org. Letters, digits and the rest stay with the address.
bool OpensAroundAddress(char16_t c) { return Rtl::StringView(u"([{'\"").find(c) != Rtl::StringView::npos; }
bool ClosesAroundAddress(char16_t c) { return Rtl::StringView(u".,;:!?)]}'\"").find(c) != Rtl::StringView::npos; }

}  // namespace

TRichEditWithLinks::TRichEditWithLinks(Rtl::TComponent* AOwner) : TRichEdit(AOwner) {
  printer_info.margin_left = 1.0f;
  printer_info.margin_top = 1.0f;
  printer_info.margin_right = 1.5f;
  printer_info.margin_bottom = 1.0f;
}

Rtl::String TRichEditWithLinks::ClassName() const { return u"TRichEditWithLinks"; }

void TRichEditWithLinks::CreateWnd() {
  TRichEdit::CreateWnd();
  SetEventMask(GetEventMask() | ENM_LINK);
  AutoUrlDetect(true);
}

void TRichEditWithLinks::CNNotify(TWMNotify& Message) {
  if (Message.NMHdr == nullptr || Message.NMHdr->code != EN_LINK) {
    TRichEdit::CNNotify(Message);
    return;
  }
  const auto& link = *reinterpret_cast<const ENLINK*>(Message.NMHdr);
  if (link.msg == WM_LBUTTONDBLCLK && OnHyperlinkClicked && link.chrg.cpMax >= link.chrg.cpMin) {
    // Room for the range and its NUL; freed also when the handler raises.
    std::vector<char16_t> buffer(static_cast<size_t>(link.chrg.cpMax - link.chrg.cpMin) + 1);
    TEXTRANGEW range{link.chrg, buffer.data()};
    const int32_t copied = GetTextRange(range);
    OnHyperlinkClicked(this, link.chrg.cpMin, link.chrg.cpMax, Rtl::String(buffer.data(), static_cast<size_t>(copied)));
  }
  // The control goes on to handle the mouse message as usual.
  Message.Result = 0;
}

// ---- formatting ----

void TRichEditWithLinks::SetItHyperlink(bool on, uint32_t scope) {
  CHARFORMAT2W cf;
  cf.dwMask = CFM_COLOR | CFM_LINK | CFM_UNDERLINE;
  if (on) {
    cf.dwEffects = CFE_LINK | CFE_UNDERLINE;
    cf.crTextColor = kLinkColour;
  } else {
    // The record holds plain RGB: a system font colour is resolved first.
    cf.crTextColor = ColorToRGB(Font().Color());
  }
  SetCharFormat(scope, cf);
}

void TRichEditWithLinks::SetWordOrSelFontStyle(bool on, TFontStyleFlag style, uint32_t scope) {
  CHARFORMAT2W cf;
  switch (style) {
    case fsBold: cf.dwMask = CFM_BOLD; break;
    case fsItalic: cf.dwMask = CFM_ITALIC; break;
    case fsUnderline: cf.dwMask = CFM_UNDERLINE; break;
    case fsStrikeOut: cf.dwMask = CFM_STRIKEOUT; break;
  }
  // Each style's effect bit has the value of its mask bit.
  if (on) cf.dwEffects = cf.dwMask;
  SetCharFormat(scope, cf);
}

void TRichEditWithLinks::SetWordOrSelColour(TColor AColour, bool TextColour, uint32_t scope) {
  CHARFORMAT2W cf;
  if (TextColour) {
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = ColorToRGB(AColour);
  } else {
    cf.dwMask = CFM_BACKCOLOR;
    cf.crBackColor = ColorToRGB(AColour);
  }
  SetCharFormat(scope, cf);
}

void TRichEditWithLinks::fSetWordOrSelFontName(const Rtl::String& AName, uint32_t scope) {
  CHARFORMAT2W cf;
  cf.dwMask = CFM_FACE;
  const size_t n = std::min<size_t>(AName.size(), std::size(cf.szFaceName) - 1);
  std::copy_n(AName.begin(), n, cf.szFaceName);
  cf.szFaceName[n] = u'\0';
  SetCharFormat(scope, cf);
}

void TRichEditWithLinks::SetSelectionHyperlink(bool Hyperlink) { SetItHyperlink(Hyperlink, SCF_SELECTION); }
void TRichEditWithLinks::SetWordOrSelHyper(bool IsHyperlink) { SetItHyperlink(IsHyperlink, kWordOrSelection); }
void TRichEditWithLinks::SetWordOrSelBold(bool IsBold) { SetWordOrSelFontStyle(IsBold, fsBold, kWordOrSelection); }
void TRichEditWithLinks::SetWordOrSelItalics(bool IsItalics) {
  SetWordOrSelFontStyle(IsItalics, fsItalic, kWordOrSelection);
}
void TRichEditWithLinks::SetWordOrSelUnderlined(bool IsUnderline) {
  SetWordOrSelFontStyle(IsUnderline, fsUnderline, kWordOrSelection);
}
void TRichEditWithLinks::SetWordOrSelTextColour(TColor AColour) { SetWordOrSelColour(AColour, true, kWordOrSelection); }
void TRichEditWithLinks::SetWordOrSelBackgroundColour(TColor AColour) {
  SetWordOrSelColour(AColour, false, kWordOrSelection);
}
void TRichEditWithLinks::SetWordOrSelFontname(const Rtl::String& AName) {
  fSetWordOrSelFontName(AName, kWordOrSelection);
}

void TRichEditWithLinks::SetBackgroundColour(TColor AColour) { SetBackgroundColor(false, AColour); }

// ---- links and appended lines ----

void TRichEditWithLinks::FindAndSelectMailtos() {
  const Rtl::TOperationScope busy(fBusy, u"FindAndSelectMailtos");
  // One refresh when the search is done.
  const TRedrawScope redraw(*this);
  // One unit per paragraph break, so that an index into the text is also
  // a position in the control.
  const Rtl::String text = GetTextRange(0, CharCount());
  const auto length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  for (;;) {
    const int32_t at = FindText(u"@", start, length, stMatchCase);
    if (at < 0) break;
    // The character before the at sign always belongs to the address.
    int32_t first = std::max(0, at - 1);
    while (first > 0 && InAddress(text[static_cast<size_t>(first - 1)], u'<')) --first;
    while (first < at - 1 && OpensAroundAddress(text[static_cast<size_t>(first)])) ++first;
    SetSelStart(first);
    int32_t end = at + 1;
    while (end < length && InAddress(text[static_cast<size_t>(end)], u'>')) ++end;
    int32_t last = end;
    while (last > at + 1 && ClosesAroundAddress(text[static_cast<size_t>(last - 1)])) --last;
    SetSelLength(last - SelStart());
    SetItHyperlink(true, SCF_SELECTION);
    start = end + 1;
  }
}

void TRichEditWithLinks::AddAndSetHyperlink(const Rtl::String& s) {
  SetSelStart(CharCount());
  SetSelLength(1);
  SetSelText(s);
  SetItHyperlink(true, SCF_SELECTION);
  Lines().Add(u"");
}

void TRichEditWithLinks::AddBulleted(const Rtl::String& s) {
  const bool wasEmpty = Lines().Count() == 0;
  const int32_t end = CharCount();
  SetSelStart(end);
  Lines().Add(s);
  // Only the new paragraph: it starts after the old text's last break.
  SetSelStart(wasEmpty ? 0 : end + 1);
  SetSelLength(1);
  Paragraph().SetNumbering(nsBullet);
}

void TRichEditWithLinks::ScrollToTop() {
  if (!Visible()) return;
  SetFocus();
  SetSelStart(0);
  ScrollCaret();
}

// ---- printing ----

void TRichEditWithLinks::Print(const Rtl::String& Caption) {
  const Rtl::TOperationScope busy(fBusy, u"Print");
  Printutilities::SetPrinterSizesToMargins(printer_info.margin_left, printer_info.margin_right, printer_info.margin_top,
                                           printer_info.margin_bottom, printer_info.units, printer_info);
  SetPageRect(printer_info.page_rect);

  FORMATRANGE range;
  TPrinter* printer = Printer();
  printer->SetTitle(Caption);
  printer->BeginDoc();
  range.hdc = printer->Handle();
  range.hdcTarget = range.hdc;
  int32_t previousMode = MM_TEXT;
  bool modeSet = false;
  // Released cache and restored mapping mode, however the job ends.
  struct TCleanUp {
    TRichEditWithLinks& Edit;
    HDC DC;
    const int32_t& Mode;
    const bool& Set;
    ~TCleanUp() {
      Edit.FormatRange(false, nullptr);
      if (Set) SetMapMode(DC, Mode);
    }
  } cleanUp{*this, range.hdc, previousMode, modeSet};

  try {
    const int32_t dpiX = GetDeviceCaps(range.hdc, LOGPIXELSX);
    const int32_t dpiY = GetDeviceCaps(range.hdc, LOGPIXELSY);
    range.rc = PixelsToTwips(PageRect(), dpiX, dpiY);
    range.rcPage = range.rc;
    // Positions count one per paragraph break, as FormatRange's results do.
    const int32_t textLength = CharCount();
    range.chrg = {0, -1};
    previousMode = SetMapMode(range.hdc, MM_TEXT);
    modeSet = true;

    TCanvas& canvas = printer->Canvas();
    canvas.Font().SetName(kPrintHeaderFontName);
    canvas.Font().SetSize(kPrintHeaderFontSize);
    if (!fPrintHeader.empty()) {
      const int32_t h = canvas.TextHeight(fPrintHeader);
      canvas.TextOut(PageRect().Left, PageRect().Top - 2 * h, fPrintHeader);
    }
    FormatRange(false, nullptr);
    PrintPages(range, textLength);
    printer->EndDoc();
  } catch (...) {
    // No half-open job: what was begun is thrown away.
    printer->Abort();
    throw;
  }
}

// ---- registration ----

void Register() {
  using T = TRichEditWithLinks;
  Rtl::RegisterComponentClass<T>({.Name = u"TRichEditWithLinks", .Parent = u"TRichEdit", .PalettePage = u"Samples"},
                                 [](Rtl::TPropertyBuilder<T>& b) {
    b.Str("PrintHeader", &T::PrintHeader, &T::SetPrintHeader, Rtl::String());
  });
}

namespace {
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace RichEditWithLinksU
