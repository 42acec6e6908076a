// The system's print queues, and jobs handed to one of them. The queues are
// listed through Qt's printer support (which asks CUPS). A job is written as
// PDF into a private spool file, checked whole like any PDF job, and
// submitted through CUPS itself, so that a refused submission is known and
// reported: Qt's own printer engine drops the result of the submission.
#include <cups/cups.h>

#include <QPrinter>
#include <QPrinterInfo>
#include <filesystem>
#include <optional>
#include <system_error>

#include "PrinterDevice.h"
#include "PrinterPdfFile.h"
#include "controls/Printers.h"
#include "controls/QtBridge.h"
#include "rtl/Files.h"
#include "rtl/PrivateTemp.h"
#include "rtl/SiblingFile.h"

namespace Controls {

std::vector<Rtl::String> InstalledPrinters() {
  std::vector<Rtl::String> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(FromQtString(name));
  return names;
}

Rtl::String DefaultPrinterName() { return FromQtString(QPrinterInfo::defaultPrinterName()); }

namespace {

bool IsInstalled(const Rtl::String& name) {
  return QPrinterInfo::availablePrinterNames().contains(ToQtString(name));
}

Rtl::String InvalidPrinter(const Rtl::String& name) { return u"Printer selected is not valid: " + name; }

}  // namespace

void TPrinter::BeginPrinterJob() {
  if (!IsInstalled(FPrinterName)) throw EPrinter(InvalidPrinter(FPrinterName));
  // The spool file's name is guessable; it lives in a folder of the user's own.
  const std::optional<Rtl::String> folder = Rtl::PrivateTempDir(u"qx-print");
  if (!folder) throw EPrinter(u"Cannot make a private folder for print files in " + Rtl::GetTempDir());
  try {
    // A name of this job's own, which the whole document then replaces.
    FSpoolFile = Rtl::CreateSiblingFile(*folder + u"spool.pdf");
  } catch (const Rtl::Exception& e) {
    throw EPrinter(u"Cannot create a spool file for " + FPrinterName + u": " + e.Message());
  }
  FSpoolPrinter = FPrinterName;
  try {
    FPdfFile = std::make_unique<TPdfJobFile>(FSpoolFile);
  } catch (...) {
    DropPrinterJob();
    throw;
  }
  FDevice->Printer->setOutputFileName(ToQtString(FPdfFile->WriterName()));
}

void TPrinter::SendPrinterJob() {
  struct TDrop {
    TPrinter& Printer;
    ~TDrop() { Printer.DropPrinterJob(); }
  } drop{*this};
  const Rtl::String printer = FSpoolPrinter;
  const std::string queue = Rtl::ToUtf8(printer);
  // The queue may have gone while the job was drawn.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (dest == nullptr) throw EPrinter(InvalidPrinter(printer));
  cupsFreeDests(1, dest);
  cups_option_t* options = nullptr;
  const int count = cupsAddOption("document-format", "application/pdf", 0, &options);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), Rtl::ToUtf8(FSpoolFile).c_str(),
                                 Rtl::ToUtf8(FTitle).c_str(), count, options);
  cupsFreeOptions(count, options);
  if (job <= 0) throw EPrinter(u"Cannot print on " + printer + u": " + Rtl::FromUtf8(cupsLastErrorString()));
  FJobId = job;
}

void TPrinter::DropPrinterJob() noexcept {
  if (FSpoolFile.empty()) return;
  std::error_code ec;
  std::filesystem::remove(Rtl::ToPath(FSpoolFile), ec);
  FSpoolFile.clear();
  FSpoolPrinter.clear();
}

}  // namespace Controls
