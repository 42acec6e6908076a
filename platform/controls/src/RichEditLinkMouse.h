#pragma once
// The EN_LINK notification of TRichEdit for mouse messages over a link.
#include "RichDocumentEditor.h"
#include "controls/RichEdit.h"

namespace Controls {

// Notes in overLink whether the pointer is over a link and, while ENM_LINK
// is set, sends the control EN_LINK for it. True when the control's answer
// keeps the editor from handling the message.
bool NotifyLinkMouse(TRichEdit& edit, const TEditorMouse& mouse, bool& overLink);

}  // namespace Controls
