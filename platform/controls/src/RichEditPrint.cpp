// Printing of TRichEdit: the whole text as one job, page after page.
#include "controls/Printers.h"
#include "controls/RichEdit.h"

namespace Controls {

void TRichEdit::PrintPages(FORMATRANGE& Range, int32_t TextLength) {
  TPrinter* printer = Printer();
  const TRect page = Range.rc;
  // The position where the next page starts. With 5000 characters and FormatRange returning 2100,
  // 4300 and 5000, three pages are printed and NewPage is called twice.
  int32_t next = Range.chrg.cpMin;
  for (;;) {
    // FormatRange shrinks rc to what it used.
    Range.rc = page;
    Range.chrg.cpMin = next;
    const int32_t after = FormatRange(true, &Range);
    // A page that takes no text would repeat forever. An empty text passes this test, as next is
    // not below TextLength, and gives one blank page.
    if (after <= next && next < TextLength) throw EPrinter(u"The text does not fit within the page margins");
    next = after;
    if (next >= TextLength || next == -1) break;
    printer->NewPage();
  }
}

void TRichEdit::Print(const Rtl::String& Caption) {
  TPrinter* printer = Printer();
  printer->SetTitle(Caption);
  printer->BeginDoc();
  try {
    FORMATRANGE range;
    range.hdc = printer->Handle();
    range.hdcTarget = range.hdc;
    const int32_t dpiX = GetDeviceCaps(range.hdc, LOGPIXELSX);
    const int32_t dpiY = GetDeviceCaps(range.hdc, LOGPIXELSY);
    const TRect sheet = Rect(0, 0, printer->PageWidth(), printer->PageHeight());
    // An empty FPageRect means the whole sheet. Twips are 1/1440 inch: 4800 pixels at 600 dpi
    // become 11520.
    range.rc = PixelsToTwips(IsRectEmpty(FPageRect) ? sheet : FPageRect, dpiX, dpiY);
    range.rcPage = PixelsToTwips(sheet, dpiX, dpiY);
    range.chrg = {0, -1};
    FormatRange(false, nullptr);
    PrintPages(range, CharCount());
    FormatRange(false, nullptr);
    printer->EndDoc();
  } catch (...) {
    // Also reached when PrintPages throws: the job is aborted instead of ended, and the caller
    // still gets the exception.
    FormatRange(false, nullptr);
    printer->Abort();
    throw;
  }
}

}  // namespace Controls
