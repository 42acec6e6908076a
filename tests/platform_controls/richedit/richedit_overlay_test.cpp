/*
 * Checks batches of format runs laid over a rich edit's text: how overlapping runs combine, how
 * later formats and edits change them, and how they show on screen and in print. The fixture turns
 * the format at every position into a letter, so one string comparison covers the whole text,
 * while the drawing tests count pixels of one exact colour. Positions count a paragraph break
 * once, however the text spelled it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/Graphics.h"
#include "controls/RichEdit.h"
#include "controls/QtCanvas.h"
#include "controls/QtImage.h"
#include "richedit_test_formats.h"

using namespace Controls;
using namespace RichEditTest;

namespace {

// The mask names only the background, so the 0 for the text colour is ignored and covered text
// keeps the colour it had.
CHARFORMAT2W GreenBack() { return Format(CFM_BACKCOLOR, 0, kGreen); }

// Only exact matches count, so pixels where a glyph's smoothed edge blends with the background are
// left out.
int CountPixels(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
  return n;
}

struct RichEditOverlay : testing::Test {
  TRichEdit edit{nullptr};
  // A letter per position: the background ('g' green, 'b' blue, '-' none
  // set) or '|' for a paragraph break.
  std::string Backs() const {
    std::string s;
    for (int32_t p = 0; p < edit.CharCount(); ++p) {
      const CHARFORMAT2W f = edit.GetCharFormatAt(p);
      const bool set = !(f.dwEffects & CFE_AUTOBACKCOLOR);
      // The break is tested before the colour, so a break inside a green run still reads '|' and
      // the strings say nothing of its own background.
      if (edit.GetTextRange(p, p + 1) == u"\r")
        s += '|';
      else
        s += !set ? '-' : f.crBackColor == kGreen ? 'g' : f.crBackColor == kBlue ? 'b' : '?';
    }
    return s;
  }
  // 'r' red text, 'k' black text, '-' the automatic colour.
  std::string Texts() const {
    std::string s;
    for (int32_t p = 0; p < edit.CharCount(); ++p) {
      const CHARFORMAT2W f = edit.GetCharFormatAt(p);
      // An explicit black, crTextColor 0, must read differently from the automatic colour, so the
      // flag is tested first.
      s += (f.dwEffects & CFE_AUTOCOLOR) ? '-' : f.crTextColor == kRed ? 'r' : f.crTextColor == 0 ? 'k' : '?';
    }
    return s;
  }
  std::string Bolds() const {
    std::string s;
    for (int32_t p = 0; p < edit.CharCount(); ++p) s += (edit.GetCharFormatAt(p).dwEffects & CFE_BOLD) ? 'B' : '-';
    return s;
  }
  // A run is a start, a length and an index into formats: {4, 4, 2} puts the third format on
  // positions 4 to 7.
  void Apply(const std::vector<CHARFORMAT2W>& formats, const std::vector<TFormatRun>& runs) {
    edit.ApplyFormatRuns(formats, runs);
  }
  QImage Shown() {
    edit.Repaint();
    return PaintControlToImage(edit);
  }
};

}  // namespace

TEST_F(RichEditOverlay, RunsGoOverTheDocumentsFormatsAndLaterRunsWinWhereTheyOverlap) {
  edit.SetText(u"abcdefghij");
  edit.SetSelStart(0);
  edit.SetSelLength(4);
  edit.SetCharFormat(SCF_SELECTION, Format(CFM_BOLD, 0, 0, CFE_BOLD));
  Apply({Format(CFM_COLOR | CFM_BACKCOLOR, kRed, kGreen), GreenBack(), Format(CFM_BACKCOLOR, 0, kBlue)},
        {{2, 5, 0},      // red on green
         {4, 4, 2},      // then blue under 4..7, the red text kept
         {-3, 4, 1},     // clipped to the start: 0
         {9, 100, 1},    // clipped to the end: 9
         {5, 0, 2},      // empty
         {1, 1, 7}});    // no such format
  // Position 1 stays bare: the run from -3 with length 4 ends after position 0, and the run naming
  // format 7 is dropped.
  EXPECT_EQ(Backs(), "g-ggbbbb-g");
  EXPECT_EQ(Texts(), "--rrrrr---");
  EXPECT_EQ(Bolds(), "BBBB------");  // the document's own format shows through
}

TEST_F(RichEditOverlay, AFormatSetLaterTakesOverOnlyThePropertiesItSets) {
  edit.SetText(u"abcdefghij");
  Apply({Format(CFM_COLOR | CFM_BACKCOLOR, kRed, kGreen)}, {{0, 10, 0}});
  edit.SetSelStart(2);
  edit.SetSelLength(3);
  edit.SetCharFormat(SCF_SELECTION, Format(CFM_COLOR, 0, 0));
  EXPECT_EQ(Texts(), "rrkkkrrrrr");
  EXPECT_EQ(Backs(), "gggggggggg");
  // The automatic background counts as a value of its own: it removes the batch's green at 6 and 7
  // instead of letting it show through.
  edit.SetCharFormatOfRange(6, 2, Format(CFM_BACKCOLOR, 0, 0, CFE_AUTOBACKCOLOR));
  EXPECT_EQ(Backs(), "gggggg--gg");

  // Formats queued while redrawing is off keep their order with batches.
  edit.SetText(u"abcdefghij");
  edit.SetRedraw(false);
  edit.SetCharFormatOfRange(0, 6, Format(CFM_BACKCOLOR, 0, kBlue));
  Apply({GreenBack()}, {{3, 5, 0}});
  edit.SetCharFormatOfRange(7, 3, Format(CFM_BACKCOLOR, 0, kBlue));
  edit.SetRedraw(true);
  // Blue on 0 to 5 comes first, green on 3 to 7 covers its end, and the last blue takes 7 back
  // from the green.
  EXPECT_EQ(Backs(), "bbbggggbbb");

  // A link is the document's: it is formatted there, after the batch.
  edit.SetText(u"abcdefghij");
  Apply({GreenBack(), Format(CFM_LINK | CFM_BACKCOLOR, 0, kBlue, CFE_LINK)}, {{0, 4, 0}, {2, 4, 1}});
  EXPECT_EQ(Backs(), "ggbbbb----");
  CHARRANGE link;
  ASSERT_TRUE(edit.LinkAt(3, link));
  EXPECT_EQ(link.cpMin, 2);
  EXPECT_EQ(link.cpMax, 6);
}

struct EditCase {
  const char* name;
  std::u16string text;
  std::vector<TFormatRun> runs;
  std::function<void(TRichEdit&)> edit;
  std::string expected;
};

class OverlayEdits : public RichEditOverlay, public testing::WithParamInterface<EditCase> {};

// The start goes first because the length is measured from it. A length of 0 inserts, and an empty
// string deletes.
void Replace(TRichEdit& e, int32_t start, int32_t length, const Rtl::String& s) {
  e.SetSelStart(start);
  e.SetSelLength(length);
  e.SetSelText(s);
}

// The text must be set before the runs, since new text drops them, as the NewText case shows. Text
// typed at either edge of a run stays plain, while text typed inside takes the run's format: two
// characters at 5 widen the green stretch from 3 to 5.
TEST_P(OverlayEdits, RunsStayWithTheirCharacters) {
  edit.SetText(GetParam().text);
  Apply({GreenBack()}, GetParam().runs);
  GetParam().edit(edit);
  EXPECT_EQ(Backs(), GetParam().expected);
}

// "one two three" with "two" green.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayEdits,
    testing::Values(
        EditCase{"TypedBefore", u"one two three", {{4, 3, 0}}, [](TRichEdit& e) { Replace(e, 0, 0, u"xx"); },
                 "------ggg------"},
        EditCase{"TypedJustBefore", u"one two three", {{4, 3, 0}}, [](TRichEdit& e) { Replace(e, 4, 0, u"xx"); },
                 "------ggg------"},
        EditCase{"TypedInside", u"one two three", {{4, 3, 0}}, [](TRichEdit& e) { Replace(e, 5, 0, u"xx"); },
                 "----ggggg------"},
        EditCase{"TypedJustAfter", u"one two three", {{4, 3, 0}}, [](TRichEdit& e) { Replace(e, 7, 0, u"xx"); },
                 "----ggg--------"},
        EditCase{"DeletedAcrossItsEnd", u"one two three", {{4, 3, 0}}, [](TRichEdit& e) { Replace(e, 5, 4, u""); },
                 "----g----"},
        EditCase{"DeletedAcrossItsStart", u"one two three", {{4, 3, 0}}, [](TRichEdit& e) { Replace(e, 2, 3, u""); },
                 "--gg------"},
        EditCase{"ReplacedWhole", u"one two three", {{4, 3, 0}}, [](TRichEdit& e) { Replace(e, 4, 3, u"six"); },
                 "-------------"},
        EditCase{"ParagraphBreakInside", u"one two three", {{4, 3, 0}},
                 [](TRichEdit& e) { Replace(e, 5, 0, u"\r\n"); }, "----g|gg------"},
        EditCase{"LineReplacedAbove", u"aa\r\nbb\r\ncc", {{3, 2, 0}, {6, 2, 0}},
                 [](TRichEdit& e) { e.Lines().Put(0, u"xxxx"); }, "----|gg|gg"},
        EditCase{"LineDeletedAbove", u"aa\r\nbb\r\ncc", {{3, 2, 0}}, [](TRichEdit& e) { e.Lines().Delete(0); },
                 "gg|--"},
        EditCase{"NewText", u"one two three", {{4, 3, 0}}, [](TRichEdit& e) { e.SetText(u"one two three"); },
                 "-------------"}),
    [](const testing::TestParamInfo<EditCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(RichEditOverlay, TheWindowShowsRunsAppliedBeforeAndAfterItCameAndFollowsEdits) {
  edit.SetBounds(0, 0, 400, 120);
  edit.SetText(u"alpha beta gamma\r\nsecond line");
  Apply({GreenBack()}, {{6, 4, 0}});
  const std::string before = Backs();
  // The run was applied with no window, so creating one must bring it along.
  edit.HandleNeeded();
  EXPECT_EQ(Backs(), before);
  const QRgb green = qRgb(0, 255, 0);
  const int shown = CountPixels(Shown(), green);
  EXPECT_GT(shown, 0);

  // Typing in front moves the green stretch along; it stays as wide.
  Replace(edit, 0, 0, u"xx ");
  EXPECT_EQ(Backs(), "---" + before);
  EXPECT_NEAR(CountPixels(Shown(), green), shown, shown / 10);  // only the edges blend differently

  // The first line has 17 positions with its break, and the 3 typed characters push "second" to
  // 20.
  Apply({GreenBack()}, {{20, 6, 0}});  // "second" on the next line
  EXPECT_GT(CountPixels(Shown(), green), shown);

  edit.SetCharFormat(SCF_ALL, Format(CFM_BACKCOLOR, 0, 0, CFE_AUTOBACKCOLOR));
  EXPECT_EQ(CountPixels(Shown(), green), 0);
}

TEST_F(RichEditOverlay, DetectedUrlsAreDrawnAboveTheRuns) {
  edit.SetBounds(0, 0, 400, 80);
  edit.AutoUrlDetect(true);
  edit.SetText(u"see http://example.org/x now");
  // The batch covers the address too, so the underline has to be drawn over the green to be found.
  Apply({GreenBack()}, {{0, edit.CharCount(), 0}});
  const QImage image = Shown();
  EXPECT_GT(CountPixels(image, qRgb(0, 255, 0)), 0);
  EXPECT_GT(CountPixels(image, qRgb(0, 0, 255)), 0);  // the link's underline
  CHARRANGE link;
  EXPECT_TRUE(edit.LinkAt(6, link));
}

TEST_F(RichEditOverlay, PrintingDrawsTheRunsAndFollowsTheirChanges) {
  edit.SetText(u"alpha beta gamma\r\nsecond line");
  QImage image(600, 300, QImage::Format_RGB32);
  TImageCanvas canvas(image);
  FORMATRANGE range;
  range.hdc = canvas.Handle();
  range.hdcTarget = range.hdc;
  auto print = [&] {
    image.fill(Qt::white);
    // The rectangle is in twips, 1440 to the inch: 5 inches by 2. It is set again for each print
    // so that nothing left in the record by the call before carries over.
    range.rc = Rect(0, 0, 1440 * 5, 1440 * 2);
    range.chrg = {0, -1};
    edit.FormatRange(true, &range);
    return CountPixels(image, qRgb(0, 255, 0));
  };
  EXPECT_EQ(print(), 0);
  Apply({GreenBack()}, {{6, 4, 0}});
  const int one = print();  // the kept layout is outdated by the batch
  EXPECT_GT(one, 0);
  Apply({GreenBack()}, {{17, 6, 0}});  // "second"
  EXPECT_GT(print(), one);
  // A null range ends the printing and lets go of the kept layout.
  edit.FormatRange(false, nullptr);
}
