// Open pressed again while a slow listing runs (the click arrives inside the
// listing's yield): the demo stops that listing and lists the folder anew,
// instead of walking over the first walk's state.
#include <gtest/gtest.h>

#include <string>

#include "DemoSession.h"
#include "TempDir.h"
#include "rtl/Files.h"
#include "rtl/String.h"

namespace {

using namespace RealDisplay;
using QxTest::SampleCorpus;
using QxTest::TDemoSession;

constexpr int kFolders = 6000;

TEST(DemoReopen, OpenPressedDuringASlowListingListsTheFolderWhole) {
  // Many folders and one file: the walk yields for a long while, the file
  // pass hardly at all, so the presses come in during the walk.
  QxTest::TempDir big;
  for (int i = 0; i < kFolders; ++i) Rtl::ForceDirectories(big.Path() + u"d" + Rtl::IntToStr(i));
  big.Write("d0/t.txt", "x");
  const std::string folder = Rtl::ToUtf8(big.Path());

  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.ClickOn("FolderEdit"));
  ASSERT_TRUE(demo.WaitForState("focus", "FolderEdit"));
  ASSERT_TRUE(Key("ctrl+a"));
  ASSERT_TRUE(Type(folder));
  const TGeometry open = demo.Rect("OpenButton");
  ASSERT_GT(open.Width, 0);
  // The later presses come in while the first listing runs.
  for (int press = 0; press < 5; ++press) ASSERT_TRUE(Click(open.X + open.Width / 2, open.Y + open.Height / 2));
  EXPECT_TRUE(demo.WaitForState("files.rows", "d0/t.txt\n"));
  EXPECT_TRUE(demo.Program().Running());
}

}  // namespace
