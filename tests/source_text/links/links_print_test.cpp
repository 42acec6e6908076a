/*
 * Prints rich edits to PDF files and reads the files back to check page count, title, text and the
 * place of words. The fixture installs a fresh process-wide printer that writes into a temporary
 * folder; Print takes no printer argument and uses that one. Expected places are worked out from
 * margins in inches, turned into printer pixels, twips or PDF points. The last two tests make a
 * job fail and check that the printer is not left printing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "PdfReading.h"
#include "Printutilities.h"
#include "RichEditWithLinksU.h"
#include "TempDir.h"
#include "controls/Printers.h"

using namespace Controls;
using RichEditWithLinksU::TRichEditWithLinks;

namespace {

// A PDF point is 1/72 inch, so 100 printer pixels are 12 points. The 600 has to match the
// resolution set in SetUp.
constexpr double kPointsPerPixel = 72.0 / 600.0;

// Prints on a fresh PDF printer of 600 dpi with Letter paper.
struct LinksPrinting : testing::Test {
  QxTest::TempDir dir;
  Rtl::String file = dir.File("printed.pdf");
  TRichEditWithLinks edit{nullptr};
  TPrinter* printer = nullptr;
  void SetUp() override {
    printer = SetPrinter(std::make_unique<TPrinter>());
    printer->SetResolution(600);
    printer->SetPaper(ppLetter);
    printer->SetOutputFileName(file);
    edit.SetPrintHeader(u"Corpus report");
  }
  void TearDown() override { SetPrinter(nullptr); }
  std::string Pdf() const { return Rtl::ToUtf8(file); }
  // The number of lines that fill the first page within the margins.
  int32_t LinesPerPage() {
    // Works out page_rect from the margins, which the measuring below reads, so it comes first.
    // This method also replaces the control's text, so a test sets its own text afterwards.
    Printutilities::SetPrinterSizesToMargins(edit.printer_info.margin_left, edit.printer_info.margin_right,
                                             edit.printer_info.margin_top, edit.printer_info.margin_bottom,
                                             edit.printer_info.units, edit.printer_info);
    Rtl::String text;
    for (int i = 0; i < 400; ++i) text += u"x\r\n";
    edit.SetText(text);
    FORMATRANGE range;
    range.hdc = printer->Handle();
    range.rc = PixelsToTwips(edit.printer_info.page_rect, 600, 600);
    range.chrg = {0, -1};
    // False measures without drawing, and the result is the index of the first character that did
    // not fit. A line is two characters, the x and one line break, so 108 would mean 54 lines.
    const int32_t next = edit.FormatRange(false, &range);
    // A null range frees what the control cached for formatting.
    edit.FormatRange(false, nullptr);
    return next / 2;
  }
  static Rtl::String Numbered(int32_t lines) {
    Rtl::String text;
    for (int32_t i = 0; i < lines; ++i) text += u"entry" + Rtl::IntToStr(i) + u" of the printed text\r\n";
    return text;
  }
  static size_t Count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  }
};

}  // namespace

TEST_F(LinksPrinting, AnEmptyControlPrintsOnePageWithOnlyTheHeader) {
  edit.Print(u"Empty job");
  const QxTest::TPdfInfo info = QxTest::ReadPdfInfo(Pdf());
  EXPECT_EQ(info.pages, 1);
  EXPECT_EQ(info.title, "Empty job");
  const auto words = QxTest::PdfWords(Pdf(), 1);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, "Corpus");
  EXPECT_EQ(words[1].text, "report");
  EXPECT_FALSE(printer->Printing());
}

TEST_F(LinksPrinting, AThreePageTextGivesThreePagesWithTheHeaderOnPageOneOnly) {
  const int32_t perPage = LinesPerPage();
  ASSERT_GT(perPage, 10);
  // Two and a half pages: 54 lines a page would give 135, which leaves the third page about half
  // full.
  const int32_t lines = perPage * 2 + perPage / 2;
  edit.SetText(Numbered(lines));
  edit.Print(u"Three pages");
  EXPECT_EQ(QxTest::ReadPdfInfo(Pdf()).pages, 3);
  EXPECT_EQ(Count(QxTest::PdfText(Pdf(), 1, 1), "Corpus report"), 1u);
  EXPECT_EQ(Count(QxTest::PdfText(Pdf(), 2, 3), "Corpus report"), 0u);
  // Every line once, in order, none lost at a page break.
  const std::string all = QxTest::PdfText(Pdf());
  EXPECT_EQ(Count(all, " of the printed text"), static_cast<size_t>(lines));
  size_t at = 0;
  for (int32_t i = 0; i < lines; ++i) {
    // The space after the number keeps entry1 from matching entry10, and searching on from the
    // last hit checks the order.
    const size_t found = all.find("entry" + std::to_string(i) + " ", at);
    ASSERT_NE(found, std::string::npos) << i;
    at = found;
  }
  // Page 2 goes on with the first line that page 1 had no room for.
  const std::string page2 = QxTest::PdfText(Pdf(), 2, 2);
  // Numbering starts at 0, so page 1 ends with entry perPage - 1. The length is five letters, the
  // digits and a space, for 54 that is 8.
  EXPECT_EQ(page2.substr(page2.find_first_not_of(" \n"), 6 + std::to_string(perPage).size()),
            "entry" + std::to_string(perPage) + " ");
}

TEST_F(LinksPrinting, TheTextStandsInTheMarginsAndTheHeaderTwoHeightsAbove) {
  edit.printer_info.margin_left = 1.0f;
  edit.printer_info.margin_top = 1.5f;
  edit.printer_info.margin_right = 1.0f;
  edit.printer_info.margin_bottom = 1.0f;
  edit.SetText(u"Body text");
  edit.Print(u"Margins");
  // Letter is 5100 by 6600 pixels at 600 dpi: left 1.0 * 600 = 600, top 1.5 * 600 = 900, right
  // 5100 - 600 = 4500, bottom 6600 - 600 = 6000.
  EXPECT_EQ(edit.printer_info.page_rect, Rect(600, 900, 4500, 6000));
  EXPECT_EQ(edit.PageRect(), Rect(600, 900, 4500, 6000));
  EXPECT_EQ(PixelsToTwips(edit.PageRect(), 600, 600), Rect(1440, 2160, 10800, 14400));

  printer->Canvas().Font().SetName(u"Arial");
  printer->Canvas().Font().SetSize(10);
  const double headerHeight = printer->Canvas().TextHeight(u"Corpus report") * kPointsPerPixel;
  const auto words = QxTest::PdfWords(Pdf(), 1);
  ASSERT_EQ(words.size(), 4u);
  const auto& header = words[0];
  const auto& body = words[2];
  EXPECT_EQ(header.text, "Corpus");
  EXPECT_EQ(body.text, "Body");
  EXPECT_NEAR(header.xMin, 72.0, 1.5);
  EXPECT_NEAR(body.xMin, 72.0, 1.5);
  // Boxes are the glyphs' ascent to descent, a little inside the line.
  EXPECT_NEAR(body.yMin, 108.0, 3.0);
  // The top margin of 1.5 inches is 108 points; a header 12 points high would start at 84.
  EXPECT_NEAR(header.yMin, 108.0 - 2 * headerHeight, 3.0);
  EXPECT_LT(header.yMax, body.yMin);
}

TEST_F(LinksPrinting, WithoutAHeaderNothingStandsAboveTheTextAndTheTextIsWhereItWas) {
  edit.SetPrintHeader(u"");
  edit.SetText(u"Body text");
  edit.Print(u"No header");
  const auto words = QxTest::PdfWords(Pdf(), 1);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, "Body");
  EXPECT_NEAR(words[0].yMin, 72.0, 3.0);
  EXPECT_NEAR(words[0].xMin, 72.0, 1.5);
}

TEST_F(LinksPrinting, MarginsThatLeaveNoRoomEndTheJobWithAnErrorAndNoFile) {
  // Ten inches of side margins on paper 8.5 inches wide would put the right edge at 2100 pixels,
  // left of the left edge at 3000.
  edit.printer_info.margin_left = 5.0f;
  edit.printer_info.margin_right = 5.0f;
  edit.SetText(u"cannot fit");
  EXPECT_THROW(edit.Print(u"No room"), EPrinter);
  EXPECT_FALSE(printer->Printing());
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(file)));
  // The printer is free for the next job.
  edit.printer_info.margin_left = 1.0f;
  edit.printer_info.margin_right = 1.0f;
  edit.Print(u"Room again");
  EXPECT_EQ(QxTest::ReadPdfInfo(Pdf()).pages, 1);
}

TEST_F(LinksPrinting, AFailingPrinterReachesTheCallerWithNoJobLeftOpen) {
  printer->SetOutputFileName(dir.File("missing/folder/out.pdf"));
  edit.SetText(u"text");
  EXPECT_THROW(edit.Print(u"Failing"), EPrinter);
  EXPECT_FALSE(printer->Printing());
}
