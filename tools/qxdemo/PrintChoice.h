#pragma once
// The print button's choice between a PDF file and the system's print queues.
#include <functional>
#include <string>

#include "rtl/String.h"

namespace Controls { class TWinControl; }
namespace RichEditWithLinksU { class TRichEditWithLinks; }

namespace QxDemo {

// The menu's first entry; every other entry is a queue's name.
inline constexpr const char16_t* kPdfChoice = u"PDF file…";

// With print queues on the system, a menu under the button offers a PDF
// file and each queue (the default one first); without any, the PDF file is
// the only choice and is taken at once. Runs the action for what was picked,
// nothing when the menu is closed without a choice.
void ChoosePrintTarget(Controls::TWinControl& button, const std::function<void()>& toPdf,
                       const std::function<void(const Rtl::String& queue)>& toQueue);

// Prints the notes with their header on the queue and says which job they
// became; the application's printer is set back to PDF output afterwards.
void PrintNotesOnQueue(RichEditWithLinksU::TRichEditWithLinks& notes, const Rtl::String& header,
                       const Rtl::String& queue);

// Where the control stands on the screen, "left top width height", for the
// state file: tests press the print button there.
std::string ScreenRect(Controls::TWinControl& control);

}  // namespace QxDemo
