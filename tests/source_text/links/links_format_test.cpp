/*
 * Sets formats, links and lines through the edit's own methods and reads them back from the
 * character formats, often as the runs of text that RunsWith gathers for one effect. Two tables
 * drive the larger groups: one pairs a caret or selection with the text to be formatted, the other
 * a text with the addresses to be linked. The remaining tests cover colours, font names,
 * redrawing, appended lines, scrolling and the initial values. Positions in them count a paragraph
 * break as one character, although the texts are written with two.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "LinksTestHelpers.h"
#include "RichEditWithLinksU.h"
#include "rtl/Published.h"
#include "controls/QtBridge.h"

using namespace Controls;
using LinksTest::RunsWith;
using RichEditWithLinksU::TRichEditWithLinks;

namespace {

struct WordOrSelectionCase {
  const char* name;
  // A length of 0 means a bare caret, which is what makes the setters look for a word.
  int32_t selStart, selLength;
  // The expected runs in text order, one for each paragraph touched, since RunsWith ends a run at
  // a break.
  std::vector<std::u16string> formatted;
};

class WordOrSelection : public testing::TestWithParam<WordOrSelectionCase> {};

}  // namespace

TEST_P(WordOrSelection, FormatsTheWordAtTheCaretOrTheSelection) {
  // Pairs a setter with the effect bit it should change, so one body can check four setters
  // against the same expectation.
  struct Setter {
    std::function<void(TRichEditWithLinks&, bool)> set;
    uint32_t effect;
  };
  const std::vector<Setter> setters{
      {[](TRichEditWithLinks& e, bool on) { e.SetWordOrSelBold(on); }, CFE_BOLD},
      {[](TRichEditWithLinks& e, bool on) { e.SetWordOrSelItalics(on); }, CFE_ITALIC},
      {[](TRichEditWithLinks& e, bool on) { e.SetWordOrSelUnderlined(on); }, CFE_UNDERLINE},
      {[](TRichEditWithLinks& e, bool on) { e.SetWordOrSelHyper(on); }, CFE_LINK},
  };
  for (const Setter& s : setters) {
    // A new edit for each setter keeps the effect of the last one from reaching the next.
    TRichEditWithLinks edit(nullptr);
    edit.SetText(u"alpha beta\r\ngamma delta");
    edit.SetSelStart(GetParam().selStart);
    edit.SetSelLength(GetParam().selLength);
    s.set(edit, true);
    EXPECT_EQ(RunsWith(edit, s.effect), GetParam().formatted) << s.effect;
    // The selection is not set again, so switching off has to find the same word or selection by
    // itself, and it must leave no trace of the effect.
    s.set(edit, false);
    EXPECT_TRUE(RunsWith(edit, s.effect).empty()) << s.effect;
  }
}

// In "alpha beta", break, "gamma delta" the word beta is at 6 to 9, the break at 10 and gamma from
// 11. The selection of 6 characters from 8 therefore covers "ta", the break and "gam", which gives
// two runs. A caret at 5 touches the end of alpha but stands on the space, and formats nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordOrSelection,
    testing::Values(WordOrSelectionCase{"CaretInsideAWord", 8, 0, {u"beta"}},
                    WordOrSelectionCase{"CaretAtAWordsStart", 11, 0, {u"gamma"}},
                    WordOrSelectionCase{"Selection", 2, 6, {u"pha be"}},
                    WordOrSelectionCase{"SelectionOverABreak", 8, 6, {u"ta", u"gam"}},
                    WordOrSelectionCase{"CaretOnASpace", 5, 0, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(RichEditWithLinksFormat, ALinkIsBlueAndUnderlinedAndOffGivesTheFontColourBack) {
  // One plain colour and one system colour: the second has to be resolved by ColorToRGB before it
  // can be compared with what the character format holds.
  for (TColor fontColour : {TColor{0x000080}, Rtl::clWindowText}) {
    TRichEditWithLinks edit(nullptr);
    edit.Font().SetColor(fontColour);
    edit.SetText(u"see here now");
    edit.SetSelStart(4);
    edit.SetSelLength(4);
    edit.SetSelectionHyperlink(true);
    EXPECT_EQ(RunsWith(edit, CFE_LINK), std::vector<std::u16string>{u"here"});
    EXPECT_EQ(RunsWith(edit, CFE_UNDERLINE), std::vector<std::u16string>{u"here"});
    // Blue is 0xFF0000 because the red component is in the low byte. Position 5 lies inside
    // "here", which covers 4 to 7.
    EXPECT_EQ(edit.GetCharFormatAt(5).crTextColor, 0xFF0000);
    edit.SetSelectionHyperlink(false);
    EXPECT_TRUE(RunsWith(edit, CFE_LINK).empty());
    EXPECT_TRUE(RunsWith(edit, CFE_UNDERLINE).empty());
    EXPECT_EQ(edit.GetCharFormatAt(5).crTextColor, ColorToRGB(fontColour));
  }
}

TEST(RichEditWithLinksFormat, SelectionHyperlinkNeverTakesTheWord) {
  TRichEditWithLinks edit(nullptr);
  edit.SetText(u"see here now");
  // The caret stands inside "here" with nothing selected. A word-or-selection setter would take
  // the word, but this method must leave the text alone.
  edit.SetSelStart(5);
  edit.SetSelectionHyperlink(true);
  EXPECT_TRUE(RunsWith(edit, CFE_LINK).empty());
}

// The caret at 5 picks "two", at 4 to 6, so position 4 shows the new format and position 0 the
// untouched one. The automatic-colour flags have to be cleared along with setting the colours,
// because while they are set the control uses its defaults and ignores the colour fields.
TEST(RichEditWithLinksFormat, ColoursAreConvertedForTheWordButNotForTheBackground) {
  TRichEditWithLinks edit(nullptr);
  edit.SetText(u"one two three");
  edit.SetSelStart(5);
  edit.SetWordOrSelTextColour(Rtl::clHighlight);
  edit.SetWordOrSelBackgroundColour(TColor{0x00FFFF});
  const CHARFORMAT2W f = edit.GetCharFormatAt(4);
  EXPECT_EQ(f.crTextColor, ColorToRGB(Rtl::clHighlight));
  EXPECT_EQ(f.crBackColor, 0x00FFFF);
  EXPECT_EQ(f.dwEffects & (CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR), 0u);
  EXPECT_NE(edit.GetCharFormatAt(0).dwEffects & CFE_AUTOCOLOR, 0u);

  edit.SetBackgroundColour(TColor{0x204080});
  EXPECT_EQ(edit.BackgroundColor(), TColor{0x204080});
  // Unconverted: a system colour keeps only its low bits.
  edit.SetBackgroundColour(Rtl::clWindow);
  EXPECT_EQ(edit.BackgroundColor(), TColor{Rtl::clWindow & 0xFFFFFF});
}

TEST(RichEditWithLinksFormat, AFontNameIsCutToThirtyOneCharacters) {
  TRichEditWithLinks edit(nullptr);
  edit.SetText(u"some words");
  edit.SetSelStart(1);
  // 26 capitals and 14 small letters make 40 characters. The format's face name field has room for
  // 32 units including the terminating zero, which leaves 31.
  const Rtl::String name = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  ASSERT_EQ(name.size(), 40u);
  edit.SetWordOrSelFontname(name);
  EXPECT_EQ(Rtl::String(edit.GetCharFormatAt(2).szFaceName), name.substr(0, 31));
  EXPECT_NE(Rtl::String(edit.GetCharFormatAt(6).szFaceName), name.substr(0, 31));
  // Moves to the second word, where a name that fits must arrive uncut.
  edit.SetSelStart(7);
  edit.SetWordOrSelFontname(u"DejaVu Serif");
  EXPECT_EQ(Rtl::String(edit.GetCharFormatAt(7).szFaceName), u"DejaVu Serif");
}

namespace {

struct MailtoCase {
  const char* name;
  std::u16string text;
  // The texts to be linked, in the order they stand in; empty when nothing may be linked.
  std::vector<std::u16string> links;
};

class Mailtos : public testing::TestWithParam<MailtoCase> {};

}  // namespace

TEST_P(Mailtos, LinkExactlyTheAddresses) {
  TRichEditWithLinks edit(nullptr);
  edit.SetText(GetParam().text);
  // Taken back from the control, not from the row, so the later comparison shows only what the
  // linking changed and not how the control stores line breaks.
  const Rtl::String before = edit.Text();
  edit.FindAndSelectMailtos();
  EXPECT_EQ(RunsWith(edit, CFE_LINK), GetParam().links);
  EXPECT_EQ(edit.Text(), before);
  EXPECT_TRUE(edit.Redrawing());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mailtos,
    testing::Values(MailtoCase{"WordBetweenSpaces", u"write to john.doe@mail.org today", {u"john.doe@mail.org"}},
                    MailtoCase{"AngleBracketsLeftOut", u"Anne <anne@x.net> wrote", {u"anne@x.net"}},
                    MailtoCase{"AddressEndsTheText", u"ends with bob@y.com", {u"bob@y.com"}},
                    MailtoCase{"TwoAddresses", u"a@b.c and d@e.f", {u"a@b.c", u"d@e.f"}},
                    MailtoCase{"AtSignFirst", u"@start.org is odd", {u"@start.org"}},
                    MailtoCase{"SeveralParagraphs",
                               u"line one\r\nline two\r\nmail: me@here.org\r\n\r\nand you@there.org",
                               {u"me@here.org", u"you@there.org"}},
                    MailtoCase{"AddressEndsAParagraph", u"to x@y.z\r\nnext line", {u"x@y.z"}},
                    MailtoCase{"NoAtSign", u"nothing to link\r\nhere", {}},
                    MailtoCase{"CommaAfterAddress", u"jean-luc.martin@example.fr, corpus-list@lists.example.net.",
                               {u"jean-luc.martin@example.fr", u"corpus-list@lists.example.net"}},
                    MailtoCase{"FullStopEndsTheText", u"Write to a.petrova@example.com.", {u"a.petrova@example.com"}},
                    MailtoCase{"BracketsAndQuotesAround", u"(see x@y.org) or \"q@r.net\"; [s@t.com]!...",
                               {u"x@y.org", u"q@r.net", u"s@t.com"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Updates nest: the method may suspend redrawing for its own work, but ending that must not end
// the update the host began. The links are set all the same, only their display waits.
TEST(RichEditWithLinksMailtos, InsideTheHostsUpdateRedrawingStaysOffUntilItEnds) {
  TRichEditWithLinks edit(nullptr);
  edit.SetText(u"write to a@b.org");
  edit.Lines().BeginUpdate();
  edit.FindAndSelectMailtos();
  EXPECT_FALSE(edit.Redrawing());
  edit.Lines().EndUpdate();
  EXPECT_TRUE(edit.Redrawing());
  EXPECT_EQ(RunsWith(edit, CFE_LINK), std::vector<std::u16string>{u"a@b.org"});
}

TEST(RichEditWithLinksLines, AddAndSetHyperlinkAppendsTheTextAndAnEmptyLine) {
  TRichEditWithLinks edit(nullptr);
  edit.SetBounds(0, 0, 400, 200);
  edit.HandleNeeded();
  edit.SetText(u"links:");
  edit.AddAndSetHyperlink(u"https://example.org/a");
  // The address joins the last line without a break before it, and the break added after it makes
  // the empty second line.
  ASSERT_EQ(edit.Lines().Count(), 2);
  EXPECT_EQ(edit.Lines()[0], u"links:https://example.org/a");
  EXPECT_EQ(edit.Lines()[1], u"");
  CHARRANGE r;
  // "links:" takes positions 0 to 5, so 10 falls inside the address. LinkAt fills the range of the
  // whole link, which must give the address and nothing of the label.
  ASSERT_TRUE(edit.LinkAt(10, r));
  EXPECT_EQ(edit.GetTextRange(r.cpMin, r.cpMax), u"https://example.org/a");
}

TEST(RichEditWithLinksLines, AddBulletedBulletsOnlyTheNewLine) {
  TRichEditWithLinks edit(nullptr);
  const auto bulleted = [&edit](int32_t line) {
    int32_t position = 0;
    for (int32_t i = 0; i < line; ++i) position += static_cast<int32_t>(edit.Lines()[i].size()) + 1;
    edit.SetSelStart(position);
    return edit.Paragraph().Numbering() == nsBullet;
  };
  edit.AddBulleted(u"first");
  ASSERT_EQ(edit.Lines().Count(), 1);
  EXPECT_TRUE(bulleted(0));
  edit.Clear();
  // Starting again with a plain line shows that bullets neither survive Clear nor spread back to
  // the line before the new one.
  edit.SetText(u"intro");
  edit.AddBulleted(u"one");
  edit.AddBulleted(u"two");
  ASSERT_EQ(edit.Lines().Count(), 3);
  EXPECT_EQ(edit.Lines()[2], u"two");
  EXPECT_FALSE(bulleted(0));
  EXPECT_TRUE(bulleted(1));
  EXPECT_TRUE(bulleted(2));
}

TEST(RichEditWithLinksLines, ScrollToTopMovesAShownControlOnlyAndLeavesAHiddenOneAlone) {
  TRichEditWithLinks edit(nullptr);
  edit.SetBounds(0, 0, 300, 80);
  Rtl::String text;
  // Sixty lines are far more than 80 pixels can show, so there is something to scroll.
  for (int i = 0; i < 60; ++i) text += u"line " + Rtl::IntToStr(i) + u"\r\n";
  edit.SetText(text);
  edit.HandleNeeded();
  WidgetOf(edit)->show();
  edit.SetSelStart(edit.CharCount());
  edit.ScrollCaret();
  // Without a real scroll offset here, the checks after ScrollToTop would pass even if it did
  // nothing.
  ASSERT_GT(edit.VerticalScrollPos(), 0);
  edit.SetVisible(false);
  edit.ScrollToTop();
  EXPECT_EQ(edit.SelStart(), edit.CharCount());
  EXPECT_GT(edit.VerticalScrollPos(), 0);
  edit.SetVisible(true);
  edit.ScrollToTop();
  // On a visible control the caret moves to the start too, not only the view.
  EXPECT_EQ(edit.SelStart(), 0);
  // Scrolled just far enough to show the caret.
  EXPECT_GE(edit.PosFromChar(0).Y, 0);
  EXPECT_LT(edit.VerticalScrollPos(), 10);
}

TEST(RichEditWithLinksClass, StartsWithItsMargins) {
  TRichEditWithLinks edit(nullptr);
  EXPECT_EQ(edit.ClassName(), u"TRichEditWithLinks");
  EXPECT_FLOAT_EQ(edit.printer_info.margin_left, 1.0f);
  EXPECT_FLOAT_EQ(edit.printer_info.margin_top, 1.0f);
  EXPECT_FLOAT_EQ(edit.printer_info.margin_right, 1.5f);
  EXPECT_FLOAT_EQ(edit.printer_info.margin_bottom, 1.0f);
  EXPECT_EQ(edit.printer_info.units, Wdef::pmuInches);
  // The margins have their defaults from construction, but the page rectangle stays empty.
  EXPECT_EQ(edit.printer_info.page_rect, TRect{});
  EXPECT_TRUE(edit.PrintHeader().empty());

  // The header is stored once set.
  const Rtl::TPropInfo* header = Rtl::FindPropInfo(u"TRichEditWithLinks", "PrintHeader");
  ASSERT_NE(header, nullptr);
  header->Set(edit, Rtl::TPropValue(Rtl::String(u"Corpus report")));
  EXPECT_EQ(edit.PrintHeader(), u"Corpus report");
  EXPECT_TRUE(header->IsStored(edit));
}
