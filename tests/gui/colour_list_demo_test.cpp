// The corpus browser's highlight colours in a real display: every colour
// named in the list, and a dark highlight written in white.
#include <gtest/gtest.h>

#include <sstream>

#include "DemoSession.h"

namespace {

using namespace RealDisplay;
using QxTest::SampleCorpus;
using QxTest::TDemoSession;

constexpr int kWhiteEntry = 4, kNavyEntry = 8;
const TRgb kNavy{0, 0, 128}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

TGeometry ParseRect(const std::string& text) {
  TGeometry g;
  std::istringstream in(text);
  in >> g.X >> g.Y >> g.Width >> g.Height;
  return g;
}

// The box of the first run of at least 8 navy pixels in a row, grown over
// the rows below that are navy at its start; empty when there is none.
TGeometry FirstNavyBox(const TRegion& r) {
  auto navy = [&](int x, int y) {
    const TRgb p = r.Pixel(x, y);
    return std::abs(p.R - kNavy.R) + std::abs(p.G - kNavy.G) + std::abs(p.B - kNavy.B) < 30;
  };
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x + 8 <= r.Width(); ++x) {
      int run = 0;
      while (x + run < r.Width() && navy(x + run, y)) ++run;
      if (run < 8) continue;
      int bottom = y;
      while (bottom + 1 < r.Height() && navy(x, bottom + 1)) ++bottom;
      return {x, y, run, bottom - y + 1};
    }
  return {};
}

TEST(ColourListInTheDemo, ColoursAreNamedAndNavyHighlightsInWhite) {
  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u) << "no main window";
  ASSERT_TRUE(demo.WaitForState("counter", [](const std::string& v) { return v.ends_with(" of 4"); }));
  ASSERT_TRUE(demo.WaitForState("rect.ColourList", [](const std::string& v) { return ParseRect(v).Height > 0; }));
  const TGeometry list = ParseRect(demo.State("rect.ColourList"));
  const int top = std::stoi(demo.State("colours.top_index"));
  const int height = std::stoi(demo.State("colours.item_height"));
  ASSERT_LE(top, kWhiteEntry);
  // Inside the list's frame, the rows lie one below the other.
  auto rowY = [&](int entry) { return list.Y + 1 + (entry - top) * height; };

  // White's row is more than a white swatch: its name is written there.
  const TRegion whiteName = Capture(list.X + 18, rowY(kWhiteEntry) + 1, 40, height - 2);
  EXPECT_GT(whiteName.ShareNear(kWhite, 40), 0.05);
  EXPECT_GT(whiteName.ShareDrawn(), 0.05);

  ASSERT_TRUE(Click(list.X + list.Width / 2, rowY(kNavyEntry) + height / 2));
  EXPECT_TRUE(demo.WaitForState("colours.selected", std::to_string(kNavyEntry)));
  EXPECT_TRUE(demo.WaitForState("viewer.keyword_colours", "#FFFFFF on #000080"));

  // In the viewer a highlighted keyword is a navy box with white letters.
  const TGeometry viewer = ParseRect(demo.State("rect.Viewer"));
  TGeometry box;
  EXPECT_TRUE(WaitFor([&] {
    box = FirstNavyBox(Capture(viewer.X, viewer.Y, viewer.Width - 20, viewer.Height / 2));
    return box.Height >= 8;
  })) << "no navy highlight";
  const TRegion word = Capture(viewer.X + box.X, viewer.Y + box.Y, box.Width, box.Height);
  EXPECT_GT(word.ShareNear(kWhite, 60), 0.1) << "white letters";
  EXPECT_LT(word.ShareNear(kBlack, 40), 0.02) << "no black letters";
}

}  // namespace
