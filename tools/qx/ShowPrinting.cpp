#include "ShowPrinting.h"

#include "rtl/Exception.h"

namespace Qx {

void PrintShownText(RicheditSourceTextU::TSourceTextRichEdit&, const Rtl::String&, const Rtl::String&) {
  throw Rtl::Exception(u"printing to PDF is not available in this build");
}

}  // namespace Qx
