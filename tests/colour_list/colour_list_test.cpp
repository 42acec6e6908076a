// TColourListBox: the palette entries, selection by colour, and the items
// drawn into an image.
#include <gtest/gtest.h>
#include <QImage>
#include <cstdlib>
#include "ColourListBox.h"
#include "Colour_utils.h"
#include "controls/QtImage.h"
#include "controls/Forms.h"
#include "rtl/FormFiles.h"
#include "rtl/Published.h"

using ColourListBox::TColourListBox;
using Colour_utils::Standard_Colours;

namespace {

QColor Q(Rtl::TColor c) {
  const Rtl::TColor rgb = Controls::ColorToRGB(c);
  return QColor(Rtl::GetRValue(rgb), Rtl::GetGValue(rgb), Rtl::GetBValue(rgb));
}

class Probe : public TColourListBox {
public:
  Probe() : TColourListBox(nullptr) {}
  using TColourListBox::GetAColour;
  using TColourListBox::GetText;
};

TEST(ColourPalette, HasTheNamedColoursAndTheirClasses) {
  ASSERT_GE(Colour_utils::StandardColourCount, 38);
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(Colour_utils::WindowsColours.Contains(i));
  EXPECT_FALSE(Colour_utils::WindowsColours.Contains(3));
  EXPECT_TRUE(Colour_utils::LightColours.Contains(4));    // white
  EXPECT_FALSE(Colour_utils::LightColours.Contains(3));   // black
  EXPECT_FALSE(Colour_utils::LightColours.Contains(40));  // beyond the sets
  EXPECT_FALSE(Colour_utils::WindowsColours.Contains(-1));
  for (int32_t i = 0; i < Colour_utils::StandardColourCount; ++i) EXPECT_FALSE(Standard_Colours[i].Name.empty());
}

TEST(ColourList, ANewListHasThePaletteAndNoSelection) {
  Probe list;
  list.HandleNeeded();
  EXPECT_EQ(list.Count(), 38);
  EXPECT_EQ(list.Style(), Controls::lbVirtualOwnerDraw);
  EXPECT_EQ(list.Width(), 40);
  EXPECT_EQ(list.Height(), 70);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.SelectedColour(), 0);
  EXPECT_EQ(list.GetAColour(0), static_cast<int32_t>(0xFF00000F));
  EXPECT_EQ(list.GetAColour(1), Rtl::clHighlight);
  EXPECT_EQ(list.GetAColour(2), Rtl::clActiveCaption);
  EXPECT_EQ(list.GetAColour(5), Standard_Colours[5].Colour);
  EXPECT_EQ(list.GetAColour(38), 0);
  EXPECT_EQ(list.GetAColour(-1), 0);
  // A window made again keeps the list a colour list.
  list.OnDrawItem = nullptr;
  list.RecreateWnd();
  EXPECT_TRUE(static_cast<bool>(list.OnDrawItem));
}

TEST(ColourList, TryToSelectFindsTheLowestEntryWithTheStoredColour) {
  Probe list;
  struct {
    int32_t Colour;
    int32_t Index;
  } const cases[] = {
      {Standard_Colours[5].Colour, 5},
      {Standard_Colours[8].Colour, 1},   // navy is also stored for 1 and 2
      {Standard_Colours[12].Colour, 0},  // silver is also stored for entry 0
      {0x123456, -1},
      {Rtl::clBtnFace, -1},  // entry 0 is found by its stored value only
  };
  for (const auto& c : cases) {
    list.TryToSelect(Standard_Colours[3].Colour);
    list.TryToSelect(c.Colour);
    EXPECT_EQ(list.ItemIndex(), c.Index) << std::hex << c.Colour;
  }
  list.TryToSelect(Standard_Colours[12].Colour);
  EXPECT_EQ(list.SelectedColour(), Rtl::clBtnFace);
}

TEST(ColourList, TextsAreTheNamesOrTheCustomText) {
  Probe list;
  EXPECT_EQ(list.GetText(3), Rtl::String(Standard_Colours[3].Name));
  list.SetCustomText(u"Sample");
  EXPECT_EQ(list.GetText(3), Rtl::String(Standard_Colours[3].Name));
  list.SetShowCustomText(true);
  EXPECT_EQ(list.GetText(3), u"Sample");
  EXPECT_EQ(list.GetText(20), u"Sample");
}

// Items 100 pixels wide (the list is 116 wide with its scroll bar) and 16
// high; item i's rectangle is (0, 16 i)-(100, 16 i + 16).
struct DrawnList : ::testing::Test {
  Probe list;
  void SetUp() override {
    list.SetBorderStyle(Controls::bsNone);
    list.SetBounds(0, 0, 116, 16 * 14);
  }
  QImage Draw() { return Controls::PaintControlToImage(list); }
  static int Top(int i) { return 16 * i; }
  // Whether text in a colour shows in a rectangle of the image: a pixel
  // near that colour (the letters are smoothed).
  static bool Shows(const QImage& image, const Controls::TRect& r, const QColor& colour) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const QColor p = image.pixelColor(x, y);
        if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                std::abs(p.blue() - colour.blue()) < 100)
          return true;
      }
    return false;
  }
};

TEST_F(DrawnList, AnUnselectedEntryFramesItsSwatchInWhite) {
  ASSERT_EQ(list.ItemRect(3), Controls::Rect(0, Top(3), 100, Top(4)));
  const QImage image = Draw();
  const QColor black = Q(Rtl::clBlack), white = Q(Rtl::clWhite);
  const int t = Top(3);
  // The swatch covers (6, 1)-(99, 15) of the item.
  EXPECT_EQ(image.pixelColor(6, t + 1), black);
  EXPECT_EQ(image.pixelColor(98, t + 14), black);
  for (auto [x, y] : {std::pair{0, t + 8}, {4, t + 8}, {5, t + 8}, {6, t}, {98, t + 15}, {99, t + 8}})
    EXPECT_EQ(image.pixelColor(x, y), white) << x << "," << y;
}

TEST_F(DrawnList, ASelectedEntryIsFilledWithItsColour) {
  list.TryToSelect(Standard_Colours[5].Colour);
  const QImage image = Draw();
  const QColor maroon = Q(Standard_Colours[5].Colour);
  const int t = Top(5);
  for (auto [x, y] : {std::pair{0, t}, {5, t + 8}, {6, t}, {99, t + 15}, {50, t + 8}})
    EXPECT_EQ(image.pixelColor(x, y), maroon) << x << "," << y;
  // Entry 0 stands for the button face.
  list.TryToSelect(Standard_Colours[0].Colour);
  EXPECT_EQ(Draw().pixelColor(0, 0), Q(Rtl::clBtnFace));
}

TEST_F(DrawnList, SwatchesOnlyUnlessInForegroundMode) {
  const QImage swatches = Draw();
  list.SetShowCustomText(true);
  list.SetCustomText(u"Sample");
  EXPECT_EQ(Draw(), swatches);

  list.SetIsForeground(true);
  const QImage text = Draw();
  const QColor black = Q(Rtl::clBlack), white = Q(Rtl::clWhite), grey = Q(Rtl::clGray);
  // Black (3): a strip of swatch, then its text in black on white.
  const int t3 = Top(3);
  EXPECT_EQ(text.pixelColor(15, t3 + 8), black);
  EXPECT_EQ(text.pixelColor(98, t3 + 14), white);
  EXPECT_TRUE(Shows(text, Controls::Rect(16, t3 + 1, 60, t3 + 15), black));
  // White (4) is light: its white text stands on grey.
  const int t4 = Top(4);
  EXPECT_EQ(text.pixelColor(98, t4 + 14), grey);
  EXPECT_TRUE(Shows(text, Controls::Rect(16, t4 + 1, 60, t4 + 15), white));
  EXPECT_EQ(text.pixelColor(16, t4 + 1), grey);

  // The colour's name instead of the custom text: a different picture.
  list.SetShowCustomText(false);
  EXPECT_NE(Draw(), text);
}

TEST(ColourList, ItsPropertiesTravelThroughAFormFile) {
  Controls::TForm form(nullptr);
  form.SetName(u"Form1");
  auto* list = new TColourListBox(&form);
  list->SetName(u"Colours1");
  list->SetParent(&form);
  list->SetIsForeground(true);
  list->SetCustomText(u"Sample text");
  const Rtl::String text = Rtl::WriteComponentText(form);
  // Stored although false: the properties have no default.
  EXPECT_NE(text.find(u"_ShowCustomText = False"), Rtl::String::npos);

  Controls::TForm copy(nullptr);
  Rtl::ReadComponentText(copy, text);
  auto* read = dynamic_cast<TColourListBox*>(copy.FindComponent(u"Colours1"));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->IsForeground());
  EXPECT_FALSE(read->ShowCustomText());
  EXPECT_EQ(read->CustomText(), u"Sample text");
  EXPECT_EQ(read->Width(), 40);
}

}  // namespace
