// Writes a PNG of a form with two panels and the splitter showing its snap
// buttons. Set QX_SPLITTER_PNG to a file name to keep the picture; without
// it the image goes to a temporary folder and is checked there.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "SplitterLayout.h"
#include "SplitterWindows.h"
#include "TempDir.h"
#include "controls/Snapshot.h"

using namespace Controls;

TEST(SplitterSnapshot, WritesAPngOfAFormWithTheButtonedSplitter) {
  SplitterTest::EnsureApplication();
  auto l = SplitterTest::MakeLayout(false, true, true);
  l.a->SetColor(Rtl::clSkyBlue);
  l.b->SetColor(Rtl::clCream);
  l.bar->SetWidth(9);
  l.bar->SetUseXPThemes(false);
  l.bar->SetShowSnapButton(true);
  l.bar->SetSnapButtonArrowColor(Rtl::clNavy);

  QxTest::TempDir dir;
  const char* wanted = std::getenv("QX_SPLITTER_PNG");
  const Rtl::String file = wanted && *wanted ? Rtl::FromUtf8(wanted) : dir.File("splitter.png");
  SaveControlToPng(*l.parent, file);

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdU16String(file), "PNG"));
  EXPECT_EQ(image.size(), QSize(400, 300));
  // The top button's face, inside its frame, in the bar at x 100..108.
  const TColor face = ColorToRGB(Rtl::clBtnHighlight);
  EXPECT_EQ(image.pixel(102, 100) & 0xFFFFFFu,
            static_cast<QRgb>(qRgb(Rtl::GetRValue(face), Rtl::GetGValue(face), Rtl::GetBValue(face))) & 0xFFFFFFu);
  // An arrow near the top end of that button.
  bool arrow = false;
  for (int y = 76; y < 95 && !arrow; ++y)
    for (int x = 101; x < 108 && !arrow; ++x) arrow = (image.pixel(x, y) & 0xFFFFFFu) == 0x000080u;
  EXPECT_TRUE(arrow);
}
