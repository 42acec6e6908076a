#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "controls/Graphics.h"
#include "controls/RichEdit.h"
#include "controls/QtCanvas.h"
#include "controls/QtImage.h"
#include "richedit_test_formats.h"

using namespace Controls;
using namespace RichEditTest;

namespace {

int CountPixels(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
  return n;
}

// The first position whose format differs between the two controls, or -1.
int32_t FirstDifference(const TRichEdit& a, const TRichEdit& b) {
  for (int32_t p = 0; p < a.CharCount(); ++p) {
    const CHARFORMAT2W fa = a.GetCharFormatAt(p);
    const CHARFORMAT2W fb = b.GetCharFormatAt(p);
    if (std::memcmp(&fa, &fb, sizeof fa) != 0) return p;
  }
  return -1;
}

// Green pixels FormatRange draws of the whole text on a white image.
int PrintedGreen(TRichEdit& edit) {
  QImage image(600, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  TImageCanvas canvas(image);
  FORMATRANGE range;
  range.hdc = canvas.Handle();
  range.hdcTarget = range.hdc;
  range.rc = Rect(0, 0, 1440 * 5, 1440 * 2);
  range.chrg = {0, -1};
  edit.FormatRange(true, &range);
  edit.FormatRange(false, nullptr);
  return CountPixels(image, qRgb(0, 255, 0));
}

}  // namespace

// The copy takes the document's own formats, the batch formats over them
// and formats still waiting for redrawing; its earlier text and batches go.
TEST(RichEditAssign, TheCopyReadsShowsAndPrintsTheSourcesFormats) {
  for (const bool withWindow : {false, true}) {
    SCOPED_TRACE(withWindow ? "copy with a window" : "copy without a window");
    TRichEdit source(nullptr);
    source.SetText(u"alpha beta gamma\r\nsecond line\r\nthird");
    source.SetSelStart(0);
    source.SetSelLength(5);
    source.SetCharFormat(SCF_SELECTION, Format(CFM_BOLD, 0, 0, CFE_BOLD));
    const CHARFORMAT2W greenBack = Format(CFM_BACKCOLOR, 0, kGreen);
    source.ApplyFormatRuns({&greenBack, 1}, std::vector<TFormatRun>{{6, 4, 0}, {14, 10, 0}});
    source.SetRedraw(false);
    source.SetCharFormatOfRange(17, 6, Format(CFM_COLOR, kRed, 0));
    source.SetRedraw(true);
    source.SetRedraw(false);  // waiting when the copy is made
    source.SetCharFormatOfRange(30, 5, Format(CFM_ITALIC, 0, 0, CFE_ITALIC));

    TRichEdit copy(nullptr);
    copy.SetBounds(0, 0, 400, 120);
    copy.SetText(u"an older text that is longer than the new one");
    copy.ApplyFormatRuns({&greenBack, 1}, std::vector<TFormatRun>{{30, 10, 0}});
    if (withWindow) copy.HandleNeeded();

    copy.AssignFormattedText(source);
    EXPECT_EQ(copy.Text(), source.Text());
    ASSERT_EQ(copy.CharCount(), source.CharCount());
    EXPECT_EQ(FirstDifference(copy, source), -1);
    EXPECT_TRUE(copy.GetCharFormatAt(32).dwEffects & CFE_ITALIC);
    EXPECT_EQ(copy.GetCharFormatAt(20).crTextColor, kRed);
    EXPECT_EQ(copy.GetCharFormatAt(7).crBackColor, kGreen);
    EXPECT_TRUE(copy.GetCharFormatAt(31).dwEffects & CFE_AUTOBACKCOLOR);  // the old batch is gone

    const int printed = PrintedGreen(copy);
    EXPECT_GT(printed, 0);
    EXPECT_EQ(printed, PrintedGreen(source));
    if (withWindow) {
      copy.Repaint();
      EXPECT_GT(CountPixels(PaintControlToImage(copy), qRgb(0, 255, 0)), 0);
    }

    // The two go their own ways afterwards.
    source.SetRedraw(true);
    source.SetCharFormatOfRange(0, 5, Format(CFM_BACKCOLOR, 0, kGreen));
    EXPECT_TRUE(copy.GetCharFormatAt(2).dwEffects & CFE_AUTOBACKCOLOR);
    copy.SetSelStart(0);
    copy.SetSelText(u"xx ");
    EXPECT_EQ(copy.GetCharFormatAt(10).crBackColor, kGreen);  // moved along with "beta"
    EXPECT_EQ(source.Text().substr(0, 5), u"alpha");
  }
}
