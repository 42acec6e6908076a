// The filter combo of the demo with real keys and pointer: a mask typed and
// entered, and an entry of the drop-down list, both reaching zip entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "DemoSession.h"

namespace {

using namespace RealDisplay;
using QxTest::Rows;
using QxTest::SampleCorpus;
using QxTest::TDemoSession;

class DemoFilter : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(demo.Window(), 0u);
    ASSERT_TRUE(demo.WaitForState("files.count", [](const std::string& v) { return !v.empty() && v != "0"; }));
    rows = Rows(demo.State("files.rows"));
    list = demo.Rect("FileList");
    combo = demo.Rect("FilterCombo");
  }
  // How much is drawn in the file list below its first row.
  double DrawnBelowFirstRow() { return Capture(list.X + 2, list.Y + 20, list.Width - 4, 150).ShareDrawn(); }

  TDemoSession demo{SampleCorpus()};
  std::vector<std::string> rows;
  TGeometry list, combo;
};

TEST_F(DemoFilter, AMaskTypedAndEnteredShrinksTheListAndKeepsTheFocus) {
  ASSERT_GT(DrawnBelowFirstRow(), 0.02);
  ASSERT_TRUE(Click(combo.X + 20, combo.Y + combo.Height / 2));
  ASSERT_TRUE(demo.WaitForState("focus", "FilterCombo"));
  ASSERT_TRUE(Key("ctrl+a"));
  ASSERT_TRUE(Type("lettre*"));
  ASSERT_TRUE(demo.WaitForState("filter.text", "lettre*"));
  // Typing alone lists nothing anew and leaves the focus where it is.
  EXPECT_EQ(demo.State("focus"), "FilterCombo");
  EXPECT_EQ(Rows(demo.State("files.rows")), rows);

  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(demo.WaitForState("files.rows", "francais/lettre-de-lyon.txt\n"));
  EXPECT_EQ(demo.State("focus"), "FilterCombo");
  EXPECT_TRUE(WaitFor([&] { return DrawnBelowFirstRow() < 0.005; })) << DrawnBelowFirstRow();
}

TEST_F(DemoFilter, AnEntryOfTheListAppliesToZipEntriesToo) {
  ASSERT_TRUE(std::find(rows.begin(), rows.end(), "arquivo/cartas.zip/carta-1.txt") != rows.end())
      << demo.State("files.rows");
  // The drop-down button, then the last entry ("Web files") at the foot
  // of the list.
  ASSERT_TRUE(Click(combo.X + combo.Width - 8, combo.Y + combo.Height / 2));
  ASSERT_TRUE(demo.WaitForState("popup", [](const std::string& v) { return QxTest::ParseRect(v).Height > 30; }));
  TGeometry popup = QxTest::ParseRect(demo.State("popup"));
  ASSERT_TRUE(Click(popup.X + 30, popup.Y + popup.Height - 10));
  EXPECT_TRUE(demo.WaitForState("filter.mask", "*.htm;*.html"));
  EXPECT_TRUE(demo.WaitForState("files.count", "0")) << "dialog: " << demo.State("dialog");
  EXPECT_TRUE(WaitFor([&] { return Capture(list.X + 2, list.Y + 2, list.Width - 4, 150).ShareDrawn() < 0.005; }));
}

}  // namespace
