/*
 * Runs TPrinter jobs that write a PDF and reads the file back to check its pages, title, text and
 * positions. Drawing needs a job opened by BeginDoc and closed by EndDoc or Abort, while settings
 * and text measurement work without one. Rich edit pagination is tested on an image: FormatRange
 * takes a rectangle in twips and returns the character where the next page starts, which the
 * caller passes in again. The last test joins both halves by installing a printer for
 * TRichEdit::Print.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "PdfReading.h"
#include "TempDir.h"
#include "controls/Printers.h"
#include "controls/QtCanvas.h"
#include "controls/RichEdit.h"

using namespace Controls;

namespace {

std::string U8(const Rtl::String& s) { return Rtl::ToUtf8(s); }

// The order of the members matters: file is initialised from dir, and the printer is destroyed
// before the folder it writes to.
struct PrinterJob : testing::Test {
  QxTest::TempDir dir;
  TPrinter printer;
  Rtl::String file = dir.File("job.pdf");
  void SetUp() override { printer.SetOutputFileName(file); }
};

}  // namespace

TEST_F(PrinterJob, WritesOnePdfPagePerPageWithItsTitleAndText) {
  printer.SetTitle(u"Three pages");
  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  const std::vector<Rtl::String> texts{u"first", u"second", u"third"};
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) printer.NewPage();
    printer.Canvas().Font().SetName(u"Arial");
    printer.Canvas().Font().SetSize(12);
    printer.Canvas().TextOut(600, 600, texts[i]);
  }
  EXPECT_EQ(printer.PageNumber(), 3);
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());

  const QxTest::TPdfInfo info = QxTest::ReadPdfInfo(U8(file));
  EXPECT_EQ(info.pages, 3);
  EXPECT_EQ(info.title, "Three pages");
  EXPECT_NE(QxTest::PdfText(U8(file), 2, 2).find("second"), std::string::npos);
  // Together with the line above, this shows that a page holds its own text and not that of the
  // page before.
  EXPECT_EQ(QxTest::PdfText(U8(file), 2, 2).find("first"), std::string::npos);
  // (600, 600) device pixels at 600 dpi is one inch from the corner.
  const auto words = QxTest::PdfWords(U8(file), 1);
  ASSERT_EQ(words.size(), 1u);
  // PDF positions are in points, 72 to the inch.
  EXPECT_NEAR(words[0].xMin, 72.0, 1.0);
  EXPECT_NEAR(words[0].yMin, 72.0, 4.0);
}

TEST_F(PrinterJob, TheCanvasMeasuresTextAtThePrintersResolution) {
  printer.SetResolution(300);
  // The reference is kept across SetResolution, so the same canvas must follow the new resolution
  // with its font still at 10 points.
  TCanvas& canvas = printer.Canvas();
  canvas.Font().SetSize(10);
  const int32_t at300 = canvas.TextHeight(u"Header");
  printer.SetResolution(600);
  const int32_t at600 = canvas.TextHeight(u"Header");
  // A 10 point line is a little over 10/72 inch.
  EXPECT_GE(at600, 600 * 10 / 72);
  // The integer bounds are 83 and 166 pixels.
  EXPECT_LT(at600, 2 * 600 * 10 / 72);
  // Each height is rounded to whole pixels by itself, hence the tolerance of 2.
  EXPECT_NEAR(at600, 2 * at300, 2);
  EXPECT_EQ(GetDeviceCaps(printer.Handle(), LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(printer.Handle(), LOGPIXELSY), 600);
}

TEST_F(PrinterJob, PageSizesFollowThePaperAndResolution) {
  printer.SetResolution(600);
  printer.SetPaper(ppLetter);
  // Letter is 8.5 by 11 inches: 8.5 * 600 = 5100 and 11 * 600 = 6600.
  EXPECT_EQ(printer.PageWidth(), 5100);
  EXPECT_EQ(printer.PageHeight(), 6600);
  printer.SetPaper(ppA4);
  // 210 by 297 mm, as whole points.
  EXPECT_NEAR(printer.PageWidth(), 4961, 4);
  EXPECT_NEAR(printer.PageHeight(), 7016, 4);
  EXPECT_EQ(GetDeviceCaps(printer.Handle(), PHYSICALWIDTH), printer.PageWidth());
}

TEST_F(PrinterJob, AbortAndDestructionLeaveNoFileAndNoOpenJob) {
  printer.BeginDoc();
  printer.Canvas().TextOut(100, 100, u"gone");
  printer.Abort();
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(file)));

  const Rtl::String other = dir.File("other.pdf");
  {
    TPrinter local;
    local.SetOutputFileName(other);
    // The printer goes out of scope with its job open; the destructor has to drop the job, not
    // finish the file.
    local.BeginDoc();
  }
  EXPECT_FALSE(std::filesystem::exists(Rtl::ToPath(other)));
}

TEST_F(PrinterJob, CallsOutsideAJobAndBadSettingsRaise) {
  EXPECT_THROW(printer.NewPage(), EPrinter);
  EXPECT_THROW(printer.EndDoc(), EPrinter);
  EXPECT_THROW(printer.Canvas().TextOut(0, 0, u"x"), EPrinter);
  EXPECT_THROW(printer.SetPrinterName(u"no such printer here"), EPrinter);
  EXPECT_THROW(printer.SetResolution(0), EPrinter);
  printer.BeginDoc();
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  // The refused second BeginDoc must leave the first job open, or this call would throw.
  printer.EndDoc();
  // SetMapMode returns the previous mode, so this also shows that MM_TEXT was already set.
  EXPECT_EQ(SetMapMode(printer.Handle(), MM_TEXT), MM_TEXT);
  EXPECT_THROW(SetMapMode(printer.Handle(), 6), EPrinter);
}

TEST_F(PrinterJob, AnUnwritableFileFailsClearly) {
  printer.SetOutputFileName(dir.File("no/such/folder/job.pdf"));
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  EXPECT_FALSE(printer.Printing());
}

TEST(PrinterDefaultFile, IsNamedAfterTheJobInAPrivateFolderOfTheTemporaryFolder) {
  TPrinter printer;
  const Rtl::String temp = Rtl::FromPath(std::filesystem::temp_directory_path());
  struct Case {
    Rtl::String title;
    Rtl::String name;
  };
  // Separators and line breaks become underscores and leading dots go: ../../etc/x turns into
  // .._.._etc_x and then _.._etc_x. An empty title falls back to document.
  for (const Case& c : {Case{u"Report 1", u"Report 1.pdf"}, Case{u"../../etc/x", u"_.._etc_x.pdf"},
                        Case{u"", u"document.pdf"}, Case{u"a\nb", u"a_b.pdf"}}) {
    printer.SetTitle(c.title);
    const std::filesystem::path p = Rtl::ToPath(printer.PdfFileName());
    EXPECT_EQ(Rtl::FromPath(p.filename()), c.name) << U8(c.title);
    // The file lies exactly one folder below the temporary folder, so no title can climb out of
    // it.
    EXPECT_EQ(p.parent_path().parent_path(), std::filesystem::temp_directory_path()) << U8(c.title);
    // PdfFileName must already have created the folder, with access for its owner alone.
    EXPECT_EQ(std::filesystem::status(p.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << U8(c.title);
  }
}

TEST(PixelsToTwips, ConvertsEachAxisWithItsOwnResolution) {
  struct Case {
    TRect pixels;
    int32_t x, y;
    TRect twips;
  };
  for (const Case& c : {Case{Rect(600, 900, 4500, 6000), 600, 600, Rect(1440, 2160, 10800, 14400)},
                        Case{Rect(100, 100, 200, 200), 300, 600, Rect(480, 240, 960, 480)},
                        Case{Rect(1, 1, 7, 7), 600, 600, Rect(2, 2, 16, 16)}}) {
    EXPECT_EQ(PixelsToTwips(c.pixels, c.x, c.y), c.twips);
  }
  EXPECT_THROW(PixelsToTwips(Rect(0, 0, 1, 1), 0, 96), EPrinter);
}

namespace {

// A rich edit laid out on an image canvas of 96 dpi.
struct FormatRangeOnImage : testing::Test {
  TRichEdit edit{nullptr};
  QImage image{800, 800, QImage::Format_RGB32};
  // Declared after the image it paints on, so it is destroyed first.
  std::unique_ptr<TImageCanvas> canvas;
  FORMATRANGE range;
  void SetUp() override {
    image.fill(Qt::white);
    canvas = std::make_unique<TImageCanvas>(image);
    Rtl::String text;
    for (int i = 0; i < 40; ++i) text += u"Line " + Rtl::IntToStr(i) + u" of the text\r\n";
    edit.SetText(text);
    range.hdc = canvas->Handle();
    range.hdcTarget = range.hdc;
    // One inch from the corner, four inches wide and two high.
    range.rc = Rect(1440, 1440, 1440 * 5, 1440 * 3);
    range.rcPage = Rect(0, 0, 1440 * 8, 1440 * 8);
    // An end of -1 means up to the end of the text.
    range.chrg = {0, -1};
  }
  // A null range releases the layout that the edit keeps between calls, while the canvas it was
  // made for still exists.
  void TearDown() override { edit.FormatRange(false, nullptr); }
  // An empty area contains no pixel, so InkOutside(QRect()) asks whether anything at all was
  // drawn.
  bool InkOutside(const QRect& area) const {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (!area.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
  }
};

}  // namespace

TEST_F(FormatRangeOnImage, PagesCoverTheTextFromLineStartsAndDrawInsideTheRectangle) {
  std::vector<int32_t> starts{0};
  for (;;) {
    // FormatRange lowers rc.Bottom to the height it used, so the full rectangle is set again for
    // every page.
    range.rc = Rect(1440, 1440, 1440 * 5, 1440 * 3);
    range.chrg.cpMin = starts.back();
    const int32_t next = edit.FormatRange(true, &range);
    EXPECT_LE(range.rc.Bottom, 1440 * 3);
    EXPECT_GT(range.rc.Bottom, 1440);
    // Stops the test when no character was taken, as the loop would otherwise never end.
    ASSERT_GT(next, starts.back());
    if (next >= edit.CharCount()) break;
    // Every page ends at the start of a line.
    EXPECT_EQ(edit.GetTextRange(next, next + 5), u"Line ");
    // Positions count a line break as the single character \r, although the text was set with
    // \r\n.
    EXPECT_EQ(edit.GetTextRange(next - 1, next), u"\r");
    starts.push_back(next);
  }
  EXPECT_GE(starts.size(), 3u);
  // At 96 dpi the rectangle is 384 by 192 pixels. All pages were drawn over each other on one
  // image, so this check covers them all.
  EXPECT_FALSE(InkOutside(QRect(96, 96, 4 * 96, 2 * 96)));
  EXPECT_TRUE(InkOutside(QRect()));  // something was drawn
}

TEST_F(FormatRangeOnImage, MeasuringDrawsNothingAndNoRoomTakesNoCharacter) {
  const int32_t next = edit.FormatRange(false, &range);
  EXPECT_GT(next, 0);
  EXPECT_FALSE(InkOutside(QRect()));
  // Ten twips are half a point, too low for a line, so the call returns its own start, 0. The zero
  // width below does the same.
  range.rc = Rect(1440, 1440, 1440 * 5, 1440 + 10);
  range.chrg.cpMin = 0;
  EXPECT_EQ(edit.FormatRange(true, &range), 0);
  range.rc = Rect(1440, 1440, 1440, 1440 * 3);
  EXPECT_EQ(edit.FormatRange(true, &range), 0);
  // A range that ends early stops there.
  range.rc = Rect(1440, 1440, 1440 * 5, 1440 * 3);
  range.chrg = {0, 7};
  EXPECT_EQ(edit.FormatRange(false, &range), 7);
}

TEST_F(FormatRangeOnImage, TheKeptLayoutFollowsChangesOfTheText) {
  range.rc = Rect(1440, 1440, 1440 * 5, 1440 * 3);
  const int32_t before = edit.FormatRange(false, &range);
  edit.SetText(u"short");
  range.rc = Rect(1440, 1440, 1440 * 5, 1440 * 3);
  // A layout kept from the old text would return the earlier position instead of the 5 characters
  // of the new one.
  EXPECT_EQ(edit.FormatRange(false, &range), 5);
  EXPECT_NE(before, 5);
}

TEST(RichEditPrint, PrintsTheWholeTextOnTheSheetOrInThePageRectangle) {
  QxTest::TempDir dir;
  const Rtl::String file = dir.File("plain.pdf");
  // The printer is handed over and becomes the one that Print uses; the returned pointer serves to
  // configure it until SetPrinter(nullptr).
  TPrinter* printer = SetPrinter(std::make_unique<TPrinter>());
  printer->SetOutputFileName(file);
  TRichEdit edit(nullptr);
  edit.SetText(u"Plain words\r\nsecond line");
  edit.Print(u"Plain");
  auto words = QxTest::PdfWords(U8(file), 1);
  ASSERT_EQ(words.size(), 4u);
  // With no page rectangle set, the text starts at the left edge of the sheet.
  EXPECT_LT(words[0].xMin, 2.0);
  EXPECT_EQ(words[3].text, "line");

  // Two inches from the left at 600 dpi.
  edit.SetPageRect(Rect(1200, 600, 4000, 3000));
  edit.Print(u"Plain");
  words = QxTest::PdfWords(U8(file), 1);
  ASSERT_EQ(words.size(), 4u);
  EXPECT_NEAR(words[0].xMin, 144.0, 1.5);
  // The second print replaced the file and did not add a page to it.
  EXPECT_EQ(QxTest::ReadPdfInfo(U8(file)).pages, 1);
  SetPrinter(nullptr);
}
