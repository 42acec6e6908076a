#pragma once
// Where a PDF is to be written: asked in a file dialog.
#include <optional>

#include "rtl/String.h"

namespace Controls { class TWinControl; }

namespace QxDemo {

// Asks for a PDF file to write, starting in folder with defaultName filled
// in; an existing file is replaced only when the user agrees. Nothing when
// the dialog is cancelled. The dialog is Qt's own, the same on every
// desktop (and drivable by keys).
std::optional<Rtl::String> AskPdfFileName(Controls::TWinControl& parent, const Rtl::String& folder,
                                          const Rtl::String& defaultName);

}  // namespace QxDemo
