/*
 * Lets the user choose between a PDF file and the system's print queues, and prints the notes on a
 * chosen queue. The menu only picks the target; the printing itself is done by the functions the
 * caller passes in.
 */
#include "PrintChoice.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "RichEditWithLinksU.h"
#include "controls/Controls.h"
#include "controls/Printers.h"
#include "controls/QtHost.h"
#include "rtl/MessageBox.h"

namespace QxDemo {

namespace {

// The system's queues, its default one first, the others as listed.
std::vector<Rtl::String> QueuesDefaultFirst() {
  std::vector<Rtl::String> queues = Controls::InstalledPrinters();
  const Rtl::String preferred = Controls::DefaultPrinterName();
  auto it = std::find(queues.begin(), queues.end(), preferred);
  // Moves the default queue to the front and keeps the order of the rest: a, b, c with default c
  // becomes c, a, b. An unknown default changes nothing.
  if (it != queues.end()) std::rotate(queues.begin(), it, it + 1);
  return queues;
}

}  // namespace

void ChoosePrintTarget(Controls::TWinControl& button, const std::function<void()>& toPdf,
                       const std::function<void(const Rtl::String& queue)>& toQueue) {
  const std::vector<Rtl::String> queues = QueuesDefaultFirst();
  // Without queues there is nothing to choose, so no menu appears.
  if (queues.empty()) {
    toPdf();
    return;
  }
  QWidget* anchor = QtHost::WidgetOf(button);
  QMenu menu(anchor);
  menu.setWindowTitle(QStringLiteral("Print to"));
  QAction* pdf = menu.addAction(QtHost::ToQString(kPdfChoice));
  menu.addSeparator();
  // The queue's name is also kept as data, because an ampersand in a menu text marks a shortcut
  // key.
  for (const Rtl::String& queue : queues) menu.addAction(QtHost::ToQString(queue))->setData(QtHost::ToQString(queue));
  // Opens just below the button with the PDF entry as the current one.
  QAction* picked = menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())), pdf);
  // The actions run after the menu has closed, outside its event loop.
  if (picked == nullptr) return;
  if (picked == pdf) toPdf();
  else toQueue(QtHost::FromQString(picked->data().toString()));
}

void PrintNotesOnQueue(RichEditWithLinksU::TRichEditWithLinks& notes, const Rtl::String& header,
                       const Rtl::String& queue) {
  Controls::TPrinter* printer = Controls::Printer();
  printer->SetPrinterName(queue);
  // The PDF path of the button expects a printer that writes PDF files.
  struct TBackToPdf {
    // Being a destructor, this also runs when printing throws.
    ~TBackToPdf() { Controls::Printer()->SetPrinterName(Rtl::String()); }
  } backToPdf;
  notes.SetPrintHeader(header);
  notes.Print(u"qxdemo notes");
  Rtl::MessageBox(u"The notes were sent to " + queue + u" as job " + Rtl::IntToStr(printer->JobId()),
                  u"QX corpus browser", Rtl::TMsgButtons::mbOK, Rtl::TMsgIcon::Information);
}

std::string ScreenRect(Controls::TWinControl& control) {
  // Without a window there is no place on the screen to report.
  if (!control.HandleAllocated()) return "0 0 0 0";
  const QWidget* w = QtHost::WidgetOf(control);
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  return std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(w->width()) + " " +
         std::to_string(w->height());
}

}  // namespace QxDemo
