// The text colour chosen for a highlight ground.
#include <gtest/gtest.h>

#include "ReadableTextColour.h"

using ColourListBox::ReadableTextColour;

namespace {

// Colours are 0x00BBGGRR, so 0x800000 is blue at half strength (navy) and 0x00A5FF is full red
// with some green (orange). Grey sits close to the border: with 0x80 in all three channels the
// text is already black.
TEST(ReadableTextColour, DarkGroundsGetWhiteTextLightOnesBlack) {
  struct {
    const char* name;
    Rtl::TColor ground;
    Rtl::TColor text;
  } const cases[] = {
      {"black", Rtl::clBlack, Rtl::clWhite},
      {"navy", 0x800000, Rtl::clWhite},
      {"blue", 0xFF0000, Rtl::clWhite},
      {"dark red", 0x00008B, Rtl::clWhite},
      {"purple", 0x800080, Rtl::clWhite},
      {"white", Rtl::clWhite, Rtl::clBlack},
      {"cream", 0xF0FBFF, Rtl::clBlack},
      {"yellow", 0x00FFFF, Rtl::clBlack},
      {"lime", 0x00FF00, Rtl::clBlack},
      {"grey", 0x808080, Rtl::clBlack},
      {"orange", 0x00A5FF, Rtl::clBlack},
  };
  // The name is streamed so that a failure says which ground it was.
  for (const auto& c : cases) EXPECT_EQ(ReadableTextColour(c.ground), c.text) << c.name;
}

TEST(ReadableTextColour, SystemColoursAreTakenAtTheirValue) {
  // Read as plain numbers both would be nearly black.
  EXPECT_EQ(ReadableTextColour(Rtl::clWindow), Rtl::clBlack);
  EXPECT_EQ(ReadableTextColour(Rtl::clBtnFace), Rtl::clBlack);
}

}  // namespace
