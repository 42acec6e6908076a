#pragma once
// TMyElMemo: a memo that draws every word found in its keyword list in the
// highlight colours (a pale tint of them while it does not have the focus),
// through its own text painter TMyElTextPainter.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "rtl/StringList.h"
#include "themed/ElMemo.h"

namespace MyElMemo {

// One piece of a laid-out stretch: drawn at (X, Y), as a keyword or plain.
// YieldBefore marks the first space of a run of spaces, before which the
// painter lets the application process its messages.
struct TLayoutDraw {
  int32_t X = 0;
  int32_t Y = 0;
  Rtl::String Text;
  bool KeyWord = false;
  bool YieldBefore = false;
  friend bool operator==(const TLayoutDraw&, const TLayoutDraw&) = default;
};

struct TTabbedTextLayout {
  std::vector<TLayoutDraw> Draws;
  // The extent of the whole text measured at once.
  Controls::TSize Size;
};

using TKeyWordTest = std::function<bool(const Rtl::String& Word)>;
using TTextMeasure = std::function<Controls::TSize(const Rtl::String& Text)>;

// Lays AText out on one baseline from (X, Y): words (runs of characters
// other than U+0020) each drawn once, and every space drawn by itself in
// plain colours. x advances by the widths measured piece by piece.
TTabbedTextLayout LayOutTabbedText(const Rtl::String& AText, int32_t X, int32_t Y, const TKeyWordTest& IsKeyWord,
                                   const TTextMeasure& Measure);

class TMyElMemo : public Themed::TElMemo {
public:
  explicit TMyElMemo(Rtl::TComponent* AOwner);
  ~TMyElMemo() override;
  Rtl::String ClassName() const override;

  // The words to mark: sorted, case-insensitive, duplicates ignored. A
  // change shows at the next paint.
  std::unique_ptr<Rtl::TStringList> TheKeyWords;

  // Whether a word of the text is a keyword: its upper-cased form is in
  // TheKeyWords.
  bool IsKeyWord(const Rtl::String& Word) const;

protected:
  std::unique_ptr<Themed::TElWinTextPainter> CreateTextPainter() override;
};

class TMyElTextPainter : public Themed::TElWinTextPainter {
public:
  using TElWinTextPainter::TElWinTextPainter;

  void DrawTabbedText(Controls::TCanvas& ACanvas, int32_t X, int32_t Y, const Controls::TRect& ARect,
                      const Rtl::String& AText, Controls::TSize& Size) override;
  // Sets the keyword or plain colours and draws AText once, clipped to ARect.
  void DrawAColouredWord(bool AKeyWord, Controls::TCanvas& ACanvas, int32_t x, int32_t y, const Controls::TRect& ARect,
                         const Rtl::String& AText);
};

// Registers TMyElMemo on the palette page "Samples".
void Register();

}  // namespace MyElMemo
