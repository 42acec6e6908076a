/*
 * Draws a memo's text piece by piece so that keywords stand out. The memo supplies the keyword
 * test and creates the painter. For each stretch of text the painter first computes a complete
 * layout, then draws its pieces in order, letting messages run before each run of spaces. Layout
 * touches no canvas itself: it measures and tests words through the two callbacks. Registration
 * runs during static initialisation.
 */
#include "MyElMemo.h"

#include "PaletteImages.h"
#include "controls/Forms.h"
#include "controls/Graphics.h"
#include "rtl/Application.h"
#include "rtl/Published.h"

namespace MyElMemo {

using Rtl::String;

// With 8-pixel characters, "ab  cd" from X = 10 gives "ab" at 10, spaces at 26 and 34, and "cd" at
// 42; only the space at 26 has YieldBefore set. Empty text gives no draws, but is still measured
// for Size.
TTabbedTextLayout LayOutTabbedText(const String& AText, int32_t X, int32_t Y, const TKeyWordTest& IsKeyWord,
                                   const TTextMeasure& Measure) {
  TTabbedTextLayout layout;
  layout.Size = Measure(AText);
  int32_t x = X;
  size_t i = 0;
  const size_t n = AText.size();
  while (i < n) {
    if (AText[i] == u' ') {
      const int32_t space = Measure(u" ").cx;
      bool first = true;
      for (; i < n && AText[i] == u' '; ++i) {
        layout.Draws.push_back({x, Y, u" ", false, first});
        first = false;
        x += space;
      }
    } else {
      // Only U+0020 ends a word, so tabs and punctuation stay in it: "end," is tested with its
      // comma.
      size_t j = i;
      while (j < n && AText[j] != u' ') ++j;
      String word = AText.substr(i, j - i);
      const bool key = IsKeyWord && IsKeyWord(word);
      const int32_t width = Measure(word).cx;
      // The word is moved from here, so the keyword test and the measuring must come first.
      layout.Draws.push_back({x, Y, std::move(word), key, false});
      x += width;
      i = j;
    }
  }
  return layout;
}

// ---- TMyElMemo ----

TMyElMemo::TMyElMemo(Rtl::TComponent* AOwner) : TElMemo(AOwner), TheKeyWords(std::make_unique<Rtl::TStringList>()) {
  TheKeyWords->SetSorted(true);
  SetWantReturns(true);
  SetMultiline(true);
  SetHeight(89);
  SetWidth(185);
}

TMyElMemo::~TMyElMemo() { TheKeyWords.reset(); }

String TMyElMemo::ClassName() const { return u"TMyElMemo"; }

bool TMyElMemo::IsKeyWord(const String& Word) const {
  // Only the searched word is upper-cased, so finding an entry stored in lower case relies on the
  // list's own comparison.
  return TheKeyWords && TheKeyWords->IndexOf(Rtl::AnsiUpperCase(Word)) >= 0;
}

std::unique_ptr<Themed::TElWinTextPainter> TMyElMemo::CreateTextPainter() {
  return std::make_unique<TMyElTextPainter>(this);
}

// ---- TMyElTextPainter ----

namespace {

// The hourglass while a stretch is drawn; the default cursor afterwards,
// whatever it was before.
class THourglass {
public:
  THourglass() { Controls::Screen()->SetCursor(Controls::crHourGlass); }
  ~THourglass() { Controls::Screen()->SetCursor(Controls::crDefault); }
  // A copy's destructor would put the default cursor back too early.
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

}  // namespace

void TMyElTextPainter::DrawAColouredWord(bool AKeyWord, Controls::TCanvas& ACanvas, int32_t x, int32_t y,
                                         const Controls::TRect& ARect, const String& AText) {
  // A keyword looks like selected text, with the focus or without it.
  if (AKeyWord) {
    ACanvas.Brush().SetColor(Rtl::clHighlight);
    ACanvas.Font().SetColor(Rtl::clHighlightText);
  } else {
    ACanvas.Brush().SetColor(Rtl::clWindow);
    ACanvas.Font().SetColor(Rtl::clWindowText);
  }
  const Controls::TRect clip = ARect;
  ExtTextOut(ACanvas, x, y, Controls::ETO_CLIPPED, &clip, AText, static_cast<int32_t>(AText.size()));
}

void TMyElTextPainter::DrawTabbedText(Controls::TCanvas& ACanvas, int32_t X, int32_t Y, const Controls::TRect& ARect,
                                      const String& AText, Controls::TSize& Size) {
  const THourglass hourglass;
  // Handlers that run while messages are processed may change the memo's
  // text or keywords: this stretch is drawn from its own copy, as laid out
  // at the start.
  const String text = AText;
  // With any other kind of edit the cast gives null and every word is drawn plain.
  const auto* memo = dynamic_cast<const TMyElMemo*>(Edit());
  const TTabbedTextLayout layout = LayOutTabbedText(
      text, X, Y, [memo](const String& word) { return memo && memo->IsKeyWord(word); },
      [this, &ACanvas](const String& piece) { return TextSize(ACanvas, piece); });
  // The caller's Size is set before the loop, ahead of any handlers that ProcessMessages runs.
  Size = layout.Size;
  for (const TLayoutDraw& d : layout.Draws) {
    if (d.YieldBefore) Rtl::Application()->ProcessMessages();
    DrawAColouredWord(d.KeyWord, ACanvas, d.X, d.Y, ARect, d.Text);
  }
}

// ---- registration ----

void Register() {
  Rtl::RegisterComponentClass<TMyElMemo>({.Name = u"TMyElMemo",
                                          .Parent = u"TElMemo",
                                          .PalettePage = u"Samples",
                                          .PaletteImage = PaletteImages::TMYELMEMO});
}

namespace {
// Loading the library offers the class to form readers and the palette.
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace MyElMemo
