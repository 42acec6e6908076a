#pragma once
// TPrinter: print jobs on a real printer when one is named, otherwise into a
// PDF file. Coordinates on its canvas are device pixels of the whole sheet,
// (0, 0) being the sheet's top-left corner.
#include <cstdint>
#include <memory>
#include <vector>
#include "controls/Graphics.h"
#include "rtl/Exception.h"

namespace Controls {

class EPrinter : public Rtl::Exception {
public:
  using Rtl::Exception::Exception;
};

class TPdfJobFile;

enum TPrinterPaper { ppA4, ppLetter };

// The printer's Qt device and the painter of the job in progress; its
// canvas measures and draws text at the printer's resolution.
class TPrinterDevice;
class TPrinterCanvas;

class TPrinter {
public:
  TPrinter();
  // A job still open is aborted.
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The job's name; also names the default PDF file.
  const Rtl::String& Title() const { return FTitle; }
  void SetTitle(const Rtl::String& v) { FTitle = v; }

  // An installed printer's name (one of InstalledPrinters()), or empty for
  // PDF output. A job for a printer is rendered as PDF into a private spool
  // file and handed to the print system whole at EndDoc.
  const Rtl::String& PrinterName() const { return FPrinterName; }
  // Raises EPrinter when no installed printer has that name.
  void SetPrinterName(const Rtl::String& v);
  // The print system's number of the last job handed to a printer; 0 before.
  int32_t JobId() const { return FJobId; }
  // The PDF file of the next job; empty: "<Title>.pdf" (the title made a
  // plain file name) in the user's private folder "qx-print-<uid>" of the
  // temporary folder.
  const Rtl::String& OutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(const Rtl::String& v) { FOutputFileName = v; }
  // The PDF file that the current or last job writes to.
  Rtl::String PdfFileName() const;
  // Dots per inch of the device pixels (default 600).
  int32_t Resolution() const { return FResolution; }
  void SetResolution(int32_t dpi);
  TPrinterPaper Paper() const { return FPaper; }
  void SetPaper(TPrinterPaper v);

  // A PDF job writes beside its file and replaces it only with the whole
  // document, flushed to disk; a file that is not regular (a device, a FIFO)
  // is refused by BeginDoc.
  void BeginDoc();
  void NewPage();
  // Raises EPrinter with the reason when the document could not be written
  // completely, or when the printer is gone or refuses the job; the file
  // being written is then removed and nothing is printed.
  void EndDoc();
  // Ends the job without printing it: a PDF file being written is removed.
  void Abort();
  bool Printing() const;
  bool Aborted() const { return FAborted; }
  // 1 on the first page of a job.
  int32_t PageNumber() const { return FPageNumber; }

  // The device (drawing surface) of the printer: its canvas, which draws
  // only while a job is in progress and measures text at the printer's
  // resolution (a font of 10 points is 10/72 inch high on paper). Its brush
  // starts clear, so text lies on the paper as it is.
  HDC Handle();
  TCanvas& Canvas();
  // The sheet in device pixels.
  int32_t PageWidth() const;
  int32_t PageHeight() const;
  int32_t PixelsPerInchX() const;
  int32_t PixelsPerInchY() const;

  // The Qt device, for the platform's own rendering code.
  TPrinterDevice& Device() const { return *FDevice; }

private:
  void NewDevice();
  void ApplyDestination();
  void Finish();
  // A job for a printer: its spool file, and handing it over.
  bool ForPrinter() const { return !FPrinterName.empty(); }
  void BeginPrinterJob();
  void SendPrinterJob();
  void DropPrinterJob() noexcept;
  Rtl::String FTitle;
  Rtl::String FPrinterName;
  Rtl::String FOutputFileName;
  Rtl::String FJobFile;
  Rtl::String FSpoolFile;
  Rtl::String FSpoolPrinter;
  int32_t FJobId = 0;
  int32_t FResolution = 600;
  TPrinterPaper FPaper = ppA4;
  int32_t FPageNumber = 0;
  bool FAborted = false;
  std::unique_ptr<TPrinterDevice> FDevice;
  std::unique_ptr<TPrinterCanvas> FCanvas;
  std::unique_ptr<TPdfJobFile> FPdfFile;
};

// The print queues of the system, by name, as the print system lists them
// (none when it cannot be reached), and its default one (empty: none).
std::vector<Rtl::String> InstalledPrinters();
Rtl::String DefaultPrinterName();

// The application's printer, created on first use.
TPrinter* Printer();
// Replaces it (the old one is freed; a job it had open is aborted) and
// returns the new one. After null, Printer() creates a fresh one.
TPrinter* SetPrinter(std::unique_ptr<TPrinter> printer);

// GetDeviceCaps indices.
constexpr int32_t HORZRES = 8;
constexpr int32_t VERTRES = 10;
constexpr int32_t LOGPIXELSX = 88;
constexpr int32_t LOGPIXELSY = 90;
constexpr int32_t PHYSICALWIDTH = 110;
constexpr int32_t PHYSICALHEIGHT = 111;
// The canvas's surface capabilities (a printer's, an image's, a window's),
// the screen's for no canvas. 0 for an unknown index.
int32_t GetDeviceCaps(HDC DC, int32_t Index);

// Device pixels to twips (1440 per inch), each axis with its own pixels per
// inch, truncating towards zero.
TRect PixelsToTwips(const TRect& R, int32_t PixelsPerInchX, int32_t PixelsPerInchY);

// Canvases draw in device pixels, the text mapping mode; it is the only one.
constexpr int32_t MM_TEXT = 1;
// Returns the previous mode; raises EPrinter for any other mode.
int32_t SetMapMode(HDC DC, int32_t Mode);

}  // namespace Controls
