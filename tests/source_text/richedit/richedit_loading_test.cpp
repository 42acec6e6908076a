/*
 * Checks what LoadedASourceText leaves in the control for ordinary, empty, missing and UTF-16
 * files. Loading clears the control before it reads, so a failed load leaves no old text behind.
 * Further tests cover a word coloured by its byte offset in the file, the text shown without its
 * markup, the plain colours and the default settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SourceTextFixture.h"
#include "Wingenok_screen.h"
#include "rtl/Exception.h"
#include "rtl/Published.h"

using QxTest::SourceTextFixture;
using RicheditSourceTextU::TSourceTextRichEdit;

namespace {

// UTF-16LE bytes with a byte-order mark.
std::string Utf16File(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    // Low byte first, as the mark FF FE announces: the letter a, 0x0061, becomes 61 00.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

}  // namespace

TEST_F(SourceTextFixture, LoadsAndShowsTheLinesOfAFile) {
  std::vector<int32_t> listProgress;
  ASSERT_TRUE(edit.LoadedASourceText(dir.Write("a.txt", "caf\xE9 <b>x</b>\r\nend\r\n"), 0,
                                     [&](int32_t p) { listProgress.push_back(p); }));
  EXPECT_EQ(edit.Text(), u"café <b>x</b>\r\nend\r\n");
  EXPECT_FALSE(listProgress.empty());
  // The first callback is kept for the host; later ones only reach the list.
  int32_t secondCalls = 0;
  ASSERT_TRUE(edit.LoadedASourceText(dir.Write("b.txt", "b\r\n"), 0, [&](int32_t) { ++secondCalls; }));
  EXPECT_GT(secondCalls, 0);
  // Taken after the second load, so the direct call below is the one call counted; it shows that
  // the kept callback is still the first.
  const size_t firstCalls = listProgress.size();
  edit.ProgressProc()(50);
  EXPECT_EQ(listProgress.size(), firstCalls + 1);
}

TEST_F(SourceTextFixture, AnEmptyFileGivesFalseAndAnEmptyControl) {
  Show("old text");
  // An empty file is told by the result, whereas a missing one raises an exception.
  EXPECT_FALSE(edit.LoadedASourceText(dir.Write("empty.txt", ""), 0, nullptr));
  EXPECT_EQ(edit.Text(), u"");
}

TEST_F(SourceTextFixture, AMissingFileRaisesAfterTheControlWasCleared) {
  Show("old text");
  EXPECT_THROW(edit.LoadedASourceText(dir.File("missing.txt"), 0, nullptr), Rtl::Exception);
  EXPECT_EQ(edit.Text(), u"");
}

TEST_F(SourceTextFixture, HighlightsAWordGivenByItsByteOffsetInAUtf16CrLfFile) {
  // a b CR LF CR LF c d space e f g: "e" is unit 9, byte 2 + 18 of the file.
  ASSERT_TRUE(edit.LoadedASourceText(dir.Write("u.txt", Utf16File(u"ab\r\n\r\ncd efg")), 0, nullptr));
  edit.SetSelStart(1);
  edit.SetSelLength(2);
  // (20 - 2) / 2 gives unit 9 of the file. The two CR LF pairs before it count once each in the
  // control, so the word starts at 7. The length 3 is in characters, not bytes.
  edit.HighlightASourceTextWord(20, 3);
  EXPECT_EQ(ColourMap(0, 10), "-------kkk");
  EXPECT_EQ(edit.GetTextRange(7, 10), u"efg");
  EXPECT_EQ(edit.SelLength(), 0);
  // The word is coloured without entering the list that GotoNextKW steps through.
  EXPECT_EQ(edit.HighlightsFoundCount(), 0);
}

TEST_F(SourceTextFixture, ShowsTheTextWithoutItsMarkupAndBack) {
  Show("<p>one <b>two</b></p>\r\n<a <b> three <unclosed\r\n");
  edit.SetWithOrWithoutMarkup(true);
  EXPECT_TRUE(edit.WithoutMarkup());
  // "<a <b>" goes as one stretch, from its first opening to the closing character; an opening that
  // is not closed stays as text.
  EXPECT_EQ(edit.Text(), u"one two\r\n three <unclosed\r\n");
  edit.SetWithOrWithoutMarkup(false);
  EXPECT_EQ(edit.Text(), u"<p>one <b>two</b></p>\r\n<a <b> three <unclosed\r\n");
}

TEST_F(SourceTextFixture, PlainColoursGoBackWithoutAnyStyle) {
  edit.SetColoursEtc(true, 0x112233, 0x445566, Controls::fsItalic);
  edit.SetText(u"ab\r\ncd");
  edit.RestoreDefaultColours();
  // Position 2 is the line break and is left out.
  for (int32_t p : {0, 1, 3, 4}) {
    const Controls::CHARFORMAT2W f = edit.GetCharFormatAt(p);
    EXPECT_EQ(f.crTextColor, 0x112233);
    EXPECT_EQ(f.crBackColor, 0x445566);
    EXPECT_EQ(f.dwEffects & (Controls::CFE_ITALIC | Controls::CFE_BOLD), 0u);
  }
}

TEST(SourceTextRichEdit, DefaultsAndMarkupCharacters) {
  TSourceTextRichEdit edit(nullptr);
  EXPECT_TRUE(edit.ReadOnly());
  EXPECT_EQ(edit.ScrollBars(), Controls::ssVertical);
  EXPECT_EQ(edit.BorderWidth(), Wingenok::PixelsPerInch() / 20);
  EXPECT_EQ(edit.MarkupOn(), u'<');
  EXPECT_EQ(edit.MarkupOff(), u'>');
  EXPECT_EQ(edit.MarkupSpan(), 500);
  EXPECT_EQ(edit.CorTextoFundoDefault(), 0xFFFFFF);
  EXPECT_EQ(edit.EstiloTextoKW(), Controls::fsBold);
  EXPECT_EQ(edit.SelectedHighlight, 0);
  edit.SetMarkupEtc(3, u'[', u']');
  EXPECT_EQ(edit.MarkupSpan(), 3);
  EXPECT_EQ(edit.MarkupOn(), u'[');

  // The markup characters are published as one-character strings.
  const Rtl::TPropInfo* on = Rtl::FindPropInfo(u"TSourceTextRichEdit", "MarkupOn");
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(std::get<Rtl::String>(on->Get(edit)), u"[");
  // Setting the published string changes the single character that MarkupOn returns.
  on->Set(edit, Rtl::String(u"{"));
  EXPECT_EQ(edit.MarkupOn(), u'{');
}
