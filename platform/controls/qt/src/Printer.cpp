// TPrinter on QPrinter: one job at a time, into a PDF file or onto an
// installed printer.
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <filesystem>
#include <system_error>

#include "PrinterDevice.h"
#include "PrinterPdfFile.h"
#include "controls/Printers.h"
#include "controls/QtBridge.h"
#include "rtl/Files.h"
#include "rtl/PrivateTemp.h"

namespace Controls {

namespace {

// A job title as one plain file name: no folders, no hidden or empty name.
Rtl::String JobFileName(const Rtl::String& title) {
  Rtl::String name;
  for (char16_t c : title) name.push_back(c < 0x20 || c == u'/' || c == u'\\' || c == 0x7F ? u'_' : c);
  while (!name.empty() && (name.front() == u'.' || name.front() == u' ')) name.erase(name.begin());
  if (name.empty()) name = u"document";
  return name + u".pdf";
}

QPageSize::PageSizeId PageSizeOf(TPrinterPaper paper) { return paper == ppLetter ? QPageSize::Letter : QPageSize::A4; }

}  // namespace

TPrinter::TPrinter() : FDevice(std::make_unique<TPrinterDevice>()) {
  FCanvas = std::make_unique<TPrinterCanvas>(*this);
  NewDevice();
}

// A QPrinter that was aborted writes nothing in its next job, so each abort
// is followed by a fresh device with the same settings.
void TPrinter::NewDevice() {
  FDevice->Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  FDevice->Printer->setFullPage(true);
  FDevice->Printer->setPageSize(QPageSize(PageSizeOf(FPaper)));
  ApplyDestination();
}

TPrinter::~TPrinter() {
  if (Printing()) Abort();
}

bool TPrinter::Printing() const { return FDevice->Painter != nullptr; }
HDC TPrinter::Handle() { return FCanvas.get(); }
TCanvas& TPrinter::Canvas() { return *FCanvas; }

void TPrinter::SetPrinterName(const Rtl::String& v) {
  if (!v.empty() && !QPrinterInfo::availablePrinterNames().contains(ToQtString(v)))
    throw EPrinter(u"Printer selected is not valid: " + v);
  FPrinterName = v;
  if (!Printing()) ApplyDestination();
}

void TPrinter::SetResolution(int32_t dpi) {
  if (dpi < 72 || dpi > 2400) throw EPrinter(u"Printer resolution out of range: " + Rtl::IntToStr(dpi));
  FResolution = dpi;
  if (!Printing()) ApplyDestination();
}

void TPrinter::SetPaper(TPrinterPaper v) {
  FPaper = v;
  if (!Printing()) FDevice->Printer->setPageSize(QPageSize(PageSizeOf(v)));
}

Rtl::String TPrinter::PdfFileName() const {
  if (Printing() || !FJobFile.empty()) return FJobFile;
  if (!FOutputFileName.empty()) return FOutputFileName;
  // A guessable name in the shared temporary folder could be a link another
  // user planted; the default file lives in a folder of the user's own.
  std::optional<Rtl::String> folder = Rtl::PrivateTempDir(u"qx-print");
  return folder ? *folder + JobFileName(FTitle) : Rtl::String();
}

void TPrinter::ApplyDestination() {
  // A printer's job is drawn as PDF too and handed over whole (PrinterQueues.cpp).
  FDevice->Printer->setOutputFormat(QPrinter::PdfFormat);
  FDevice->Printer->setResolution(FResolution);
}

void TPrinter::BeginDoc() {
  if (Printing()) throw EPrinter(u"Printing in progress");
  if (!HasGuiApplication()) throw EPrinter(u"Printing needs a running application");
  FJobFile.clear();
  ApplyDestination();
  QPrinter& device = *FDevice->Printer;
  device.setDocName(ToQtString(FTitle));
  if (ForPrinter()) {
    BeginPrinterJob();
  } else {
    FJobFile = PdfFileName();
    if (FJobFile.empty()) throw EPrinter(u"Cannot make a private folder for print files in " + Rtl::GetTempDir());
    FPdfFile = std::make_unique<TPdfJobFile>(FJobFile);
    device.setOutputFileName(ToQtString(FPdfFile->WriterName()));
  }
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(&device)) {
    FPdfFile.reset();
    DropPrinterJob();
    throw EPrinter(FPrinterName.empty() ? u"Cannot create the print file " + FJobFile
                                        : u"Cannot start printing on " + FPrinterName);
  }
  FDevice->Painter = std::move(painter);
  FAborted = false;
  FPageNumber = 1;
  FCanvas->BeginPage(FDevice->Painter.get(), Rect(0, 0, PageWidth(), PageHeight()));
}

void TPrinter::NewPage() {
  if (!Printing()) throw EPrinter(u"Printing not in progress");
  if (!FDevice->Printer->newPage()) throw EPrinter(FPdfFile ? FPdfFile->FailureText() : u"Cannot start a new page");
  ++FPageNumber;
}

void TPrinter::Finish() {
  FCanvas->EndPage();
  const bool ended = FDevice->Painter->end();
  FDevice->Painter.reset();
  // The PDF file takes the target's name only when the whole document is on disk.
  std::unique_ptr<TPdfJobFile> pdf = std::move(FPdfFile);
  if (!ended) throw EPrinter(u"The print job could not be finished");
  if (pdf) pdf->Commit();
}

void TPrinter::EndDoc() {
  if (!Printing()) throw EPrinter(u"Printing not in progress");
  try {
    Finish();
  } catch (...) {
    DropPrinterJob();
    throw;
  }
  if (!FSpoolFile.empty()) SendPrinterJob();
}

void TPrinter::Abort() {
  if (!Printing()) return;
  FAborted = true;
  FDevice->Printer->abort();
  FCanvas->EndPage();
  if (FDevice->Painter->isActive()) FDevice->Painter->end();
  FDevice->Painter.reset();
  // What was written stays in the sibling, which goes; the target is untouched.
  FPdfFile.reset();
  DropPrinterJob();
  NewDevice();
}

int32_t TPrinter::PageWidth() const {
  const QPrinter& device = *FDevice->Printer;
  return device.pageLayout().fullRectPixels(device.resolution()).width();
}

int32_t TPrinter::PageHeight() const {
  const QPrinter& device = *FDevice->Printer;
  return device.pageLayout().fullRectPixels(device.resolution()).height();
}

int32_t TPrinter::PixelsPerInchX() const { return FDevice->Printer->logicalDpiX(); }

int32_t TPrinter::PixelsPerInchY() const { return FDevice->Printer->logicalDpiY(); }

namespace {

std::unique_ptr<TPrinter>& ThePrinter() {
  static std::unique_ptr<TPrinter> printer;
  return printer;
}

}  // namespace

TPrinter* Printer() {
  auto& p = ThePrinter();
  if (!p) p = std::make_unique<TPrinter>();
  return p.get();
}

TPrinter* SetPrinter(std::unique_ptr<TPrinter> printer) {
  ThePrinter() = std::move(printer);
  return ThePrinter().get();
}

}  // namespace Controls
