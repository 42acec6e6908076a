// Printing on a real print queue: a private print server whose PDF queue
// writes each job it completes into a folder, read back with the poppler
// tools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "PdfReading.h"
#include "PrivateCups.h"
#include "RichEditWithLinksU.h"
#include "controls/Printers.h"
#include "rtl/PrivateTemp.h"

using namespace Controls;
using namespace std::chrono_literals;

namespace {

constexpr const char* kQueue = "qx-pdf";
constexpr int kCompleted = 9;
// Generous: a slow machine turns the job into PostScript and back.
constexpr auto kJobBound = 120s;

bool Contains(const std::vector<Rtl::String>& names, const Rtl::String& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// Spool files this process's printer left in its private folder (other
// test processes print beside it).
std::vector<std::string> SpoolFiles() {
  const std::string ours = "spool.pdf.~" + std::to_string(::getpid()) + "-";
  std::vector<std::string> found;
  const std::optional<Rtl::String> folder = Rtl::PrivateTempDir(u"qx-print");
  std::error_code ec;
  if (folder)
    for (const auto& e : std::filesystem::directory_iterator(Rtl::ToPath(*folder), ec))
      if (e.path().filename().string().rfind(ours, 0) == 0) found.push_back(e.path().string());
  return found;
}

// Each test has a print server of its own, so that queues, jobs and output
// start empty.
class RealPrinter : public testing::Test {
protected:
  void SetUp() override {
    std::string whyNot;
    cups = QxTest::TPrivateCups::Start(whyNot);
    if (!cups) {
      std::fprintf(stderr, "RealPrinter: no private print server: %s\n", whyNot.c_str());
      GTEST_SKIP() << "no private print server: " << whyNot;
    }
    cups->AddPdfQueue(kQueue);
    printer = SetPrinter(std::make_unique<TPrinter>());
    printer->SetPrinterName(Rtl::FromUtf8(kQueue));
  }
  void TearDown() override { SetPrinter(nullptr); }

  // The one PDF the queue wrote for the job, after waiting for it to complete.
  std::string CompletedOutput(int job) {
    EXPECT_EQ(cups->WaitForJobEnd(kQueue, job, kJobBound), kCompleted) << cups->LogTail();
    const std::vector<std::string> files = cups->OutputFiles();
    EXPECT_EQ(files.size(), 1u) << cups->LogTail();
    return files.empty() ? std::string() : files.front();
  }

  std::unique_ptr<QxTest::TPrivateCups> cups;
  TPrinter* printer = nullptr;
};

}  // namespace

TEST_F(RealPrinter, TheQueuesOfThePrintServerAreListedAsTheyComeAndGo) {
  EXPECT_TRUE(Contains(InstalledPrinters(), u"qx-pdf"));
  cups->AddPdfQueue("qx-pdf-second");
  EXPECT_TRUE(Contains(InstalledPrinters(), u"qx-pdf-second"));
  cups->RemoveQueue("qx-pdf-second");
  EXPECT_FALSE(Contains(InstalledPrinters(), u"qx-pdf-second"));
  EXPECT_THROW(printer->SetPrinterName(u"qx-pdf-second"), EPrinter);
  EXPECT_EQ(printer->PrinterName(), u"qx-pdf");
}

TEST_F(RealPrinter, ARichEditPrintsOneJobWithTheHeaderOnPageOneAndEveryLineOnce) {
  RichEditWithLinksU::TRichEditWithLinks edit(nullptr);
  edit.SetPrintHeader(u"Queue report");
  // Enough for about three pages with the default margins.
  constexpr int kLines = 150;
  Rtl::String text;
  for (int i = 0; i < kLines; ++i) text += u"entry" + Rtl::IntToStr(i) + u" of the queued text\r\n";
  edit.SetText(text);
  edit.Print(u"Queued job");
  EXPECT_FALSE(printer->Printing());
  ASSERT_GT(printer->JobId(), 0);
  EXPECT_TRUE(SpoolFiles().empty());

  const std::string pdf = CompletedOutput(printer->JobId());
  ASSERT_FALSE(pdf.empty());
  const int pages = QxTest::ReadPdfInfo(pdf).pages;
  ASSERT_GE(pages, 2);
  EXPECT_EQ(Count(QxTest::PdfText(pdf, 1, 1), "Queue report"), 1u);
  EXPECT_EQ(Count(QxTest::PdfText(pdf, 2, pages), "Queue report"), 0u);
  const std::string all = QxTest::PdfText(pdf);
  EXPECT_EQ(Count(all, " of the queued text"), static_cast<size_t>(kLines));
  size_t at = 0;
  for (int i = 0; i < kLines; ++i) {
    const size_t found = all.find("entry" + std::to_string(i) + " ", at);
    ASSERT_NE(found, std::string::npos) << i;
    at = found;
  }
}

TEST_F(RealPrinter, AnAbortedJobReachesNeitherTheQueueNorTheOutput) {
  printer->BeginDoc();
  printer->Canvas().TextOut(600, 600, u"abandoned");
  printer->Abort();
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(printer->JobId(), 0);
  EXPECT_TRUE(cups->Jobs(kQueue).empty());
  EXPECT_TRUE(SpoolFiles().empty());

  // The queue works in order: once the next job is out, nothing else came.
  printer->BeginDoc();
  printer->Canvas().TextOut(600, 600, u"delivered");
  printer->EndDoc();
  const std::string pdf = CompletedOutput(printer->JobId());
  ASSERT_FALSE(pdf.empty());
  const std::string printed = QxTest::PdfText(pdf);
  EXPECT_NE(printed.find("delivered"), std::string::npos);
  EXPECT_EQ(printed.find("abandoned"), std::string::npos);
  EXPECT_EQ(cups->Jobs(kQueue).size(), 1u);
}

TEST_F(RealPrinter, AQueueThatGoesAwayDuringTheJobGivesThePrinterError) {
  cups->AddPdfQueue("qx-pdf-leaving");
  printer->SetPrinterName(u"qx-pdf-leaving");
  printer->BeginDoc();
  printer->Canvas().TextOut(600, 600, u"orphan");
  cups->RemoveQueue("qx-pdf-leaving");
  try {
    printer->EndDoc();
    ADD_FAILURE() << "the job was reported as printed";
  } catch (const EPrinter& e) {
    EXPECT_NE(e.Message().find(u"qx-pdf-leaving"), Rtl::String::npos) << Rtl::ToUtf8(e.Message());
  }
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(printer->JobId(), 0);
  EXPECT_TRUE(SpoolFiles().empty());
  EXPECT_TRUE(cups->OutputFiles().empty());
  // And a job begun after it went is refused at once.
  EXPECT_THROW(printer->BeginDoc(), EPrinter);
  EXPECT_FALSE(printer->Printing());
}
