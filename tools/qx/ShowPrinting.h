#pragma once
// Printing a shown source text to a PDF through the rich edit with links.
#include "RicheditSourceTextU.h"
#include "rtl/String.h"

namespace Qx {

void PrintShownText(RicheditSourceTextU::TSourceTextRichEdit& view, const Rtl::String& pdf, const Rtl::String& header);

}  // namespace Qx
