/*
 * Checks the greying of markup: ColourMarkupGrey goes through the openings, reports them to a
 * callback and greys the stretch up to a closing character that is near enough. The tests set a
 * text, run the greying and read the colours back as one letter per character. A callback may call
 * Stop, which sets a flag outside the control that the next run clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RowName.h"
#include "SourceTextFixture.h"

using QxTest::SourceTextFixture;

namespace {

// Positions in called count from 1 and currentPos from 0: in "<b>x</b>" the second opening is 5 in
// called and 4 in currentPos. currentPos is the last opening that was greyed, and 0 when there was
// none.
struct GreyCase {
  const char* name;
  std::u16string text;
  int32_t span;
  std::string grey;             // ColourMap of the whole text
  std::vector<int32_t> called;  // the `here` of each OnFoundOne
  int32_t currentPos;
};

class Greying : public SourceTextFixture, public testing::WithParamInterface<GreyCase> {};

}  // namespace

TEST_P(Greying, GreysTheStretchesAndReportsEveryOpening) {
  const GreyCase& c = GetParam();
  edit.SetText(c.text);
  edit.SetMarkupEtc(c.span, u'<', u'>');
  std::vector<int32_t> called;
  std::vector<int32_t> lengths;
  edit.ColourMarkupGrey([&](int32_t here, int32_t textlen) {
    called.push_back(here);
    lengths.push_back(textlen);
  });
  EXPECT_EQ(ColourMap(), c.grey);
  EXPECT_EQ(called, c.called);
  const auto unixLength = static_cast<int32_t>(edit.CharCount());
  for (int32_t len : lengths) EXPECT_EQ(len, unixLength);
  EXPECT_EQ(edit.current_pos, c.currentPos);
  EXPECT_TRUE(edit.Redrawing());
}

// The span is the furthest a closing character may stand from its opening. With span 3, "<ab>"
// closes at distance 3 and is greyed, while "<abc>" closes at distance 4 and is not, though its
// opening is still reported.
INSTANTIATE_TEST_SUITE_P(Cases, Greying,
                         testing::Values(GreyCase{"Tags", u"<b>x</b>", 500, "ggg-gggg", {1, 5}, 4},
                                         GreyCase{"OpeningInsideATag", u"<a <b>", 500, "gggggg", {1, 4}, 3},
                                         GreyCase{"TagLongerThanTheSpan", u"<ab> <abc>", 3, "gggg------", {1, 6}, 0},
                                         GreyCase{"UnclosedOpening", u"x <y and more", 500, "-------------", {3}, 0},
                                         GreyCase{"ClosingBeforeOpening", u"> x <", 500, "-----", {5}, 0},
                                         // CR LF counts once: positions are those of the control.
                                         GreyCase{"CrLfCountsOnce", u"a\r\n<b>\r\nc<", 500, "--ggg---", {3, 8}, 2}),
                         QxTest::RowName());

TEST_F(SourceTextFixture, StopFromOnFoundOneEndsTheLoopAfterThatOpening) {
  edit.SetText(u"<a> <b> <c>");
  std::vector<int32_t> called;
  edit.ColourMarkupGrey([&](int32_t here, int32_t) {
    called.push_back(here);
    // The stretch whose callback calls Stop is still greyed; the third one is neither reported nor
    // greyed.
    if (called.size() == 2) edit.Stop();
  });
  EXPECT_EQ(called, (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(ColourMap(), "ggg-ggg----");
  EXPECT_TRUE(Mykpsmall::panic_mode);
  EXPECT_TRUE(edit.Redrawing());
  // The next greying clears the flag and runs to the end.
  edit.ColourMarkupGrey(nullptr);
  EXPECT_EQ(ColourMap(), "ggg-ggg-ggg");
}

TEST_F(SourceTextFixture, ManyUnclosedOpeningsAreStillReportedEachOnce) {
  // Forty thousand openings without a closing one: each is reported, none
  // is greyed, and no search runs to the end of the text for each of them.
  edit.SetText(std::u16string(40000, u'<') + u"x");
  int32_t calls = 0;
  edit.ColourMarkupGrey([&](int32_t, int32_t) { ++calls; });
  EXPECT_EQ(calls, 40000);
  // Reads back just the last ten openings and the x.
  EXPECT_EQ(ColourMap(39990, 40001), "-----------");
}

TEST_F(SourceTextFixture, GreyingUsesTheDefaultBackgroundAndStyle) {
  edit.SetColoursEtc(true, 0, 0x00FFFF, Controls::fsItalic);
  edit.SetText(u"a<b>");
  edit.ColourMarkupGrey(nullptr);
  const Controls::CHARFORMAT2W f = edit.GetCharFormatAt(2);
  EXPECT_EQ(f.crBackColor, 0x00FFFF);
  EXPECT_EQ(f.dwEffects & (Controls::CFE_ITALIC | Controls::CFE_BOLD), Controls::CFE_ITALIC);
  // Text outside the greyed stretch keeps its automatic colour.
  EXPECT_NE(edit.GetCharFormatAt(0).dwEffects & Controls::CFE_AUTOCOLOR, 0u);
}
