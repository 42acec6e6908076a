#pragma once
// A source-text rich edit on a file written for the test, and a way to read
// its colouring back character by character.
#include <gtest/gtest.h>

#include <string>

#include "RicheditSourceTextU.h"
#include "TempDir.h"

namespace QxTest {

class TTestableSourceTextRichEdit : public RicheditSourceTextU::TSourceTextRichEdit {
public:
  using TSourceTextRichEdit::HighlightPositions;
  using TSourceTextRichEdit::TSourceTextRichEdit;
};

// One letter per character of [from, to): 'g' grey markup, 'k' a keyword
// colour with bold, '-' anything else.
inline std::string ColourMapOf(const TTestableSourceTextRichEdit& edit, int32_t from, int32_t to) {
  std::string s;
  for (int32_t p = from; p < to; ++p) {
    const Controls::CHARFORMAT2W f = edit.GetCharFormatAt(p);
    const bool explicitColour = !(f.dwEffects & Controls::CFE_AUTOCOLOR);
    if (explicitColour && f.crTextColor == 0xC0C0C0) s += 'g';
    else if (explicitColour && f.crTextColor == edit.CorTextoKW() && (f.dwEffects & Controls::CFE_BOLD)) s += 'k';
    else s += '-';
  }
  return s;
}
inline std::string ColourMapOf(const TTestableSourceTextRichEdit& edit) {
  return ColourMapOf(edit, 0, edit.CharCount());
}

struct SourceTextFixture : testing::Test {
  TempDir dir;
  TTestableSourceTextRichEdit edit{nullptr};

  // Loads 8-bit text (Windows-1252) into the control.
  void Show(const std::string& bytes) { ASSERT_TRUE(edit.LoadedASourceText(dir.Write("text.txt", bytes), 0, nullptr)); }
  std::string ColourMap(int32_t from, int32_t to) const { return ColourMapOf(edit, from, to); }
  std::string ColourMap() const { return ColourMapOf(edit); }
};

}  // namespace QxTest
