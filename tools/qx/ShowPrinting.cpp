#include "ShowPrinting.h"

#include "RichEditWithLinksU.h"
#include "controls/Printers.h"

namespace Qx {

void PrintShownText(RicheditSourceTextU::TSourceTextRichEdit& view, const Rtl::String& pdf, const Rtl::String& header) {
  // The shown text (markup removed when it was), greyed and highlighted as
  // the view shows it, goes through the rich edit that prints, with the
  // header above it on the first page.
  RichEditWithLinksU::TRichEditWithLinks printable(nullptr);
  printable.SetBounds(0, 0, view.Width(), view.Height());
  printable.AssignFormattedText(view);
  printable.SetPrintHeader(header);
  Controls::Printer()->SetPrinterName(Rtl::String());
  Controls::Printer()->SetOutputFileName(pdf);
  printable.Print(header);
}

}  // namespace Qx
