// TCustomListBox: virtual owner-draw items, selection, states and scrolling.
#include <gtest/gtest.h>
#include <QImage>
#include <vector>
#include "InputEvents.h"
#include "QtTestApp.h"
#include "controls/ListBox.h"
#include "controls/QtBridge.h"
#include "controls/QtImage.h"

using namespace Controls;

namespace {

struct TDrawn {
  int32_t Index;
  TRect Rect;
  TOwnerDrawState State;
};

// A virtual owner-draw list of n items that records every item drawn.
struct VirtualList : ::testing::Test {
  TCustomListBox list{nullptr};
  std::vector<TDrawn> drawn;
  void SetUp() override {
    QxTest::App();
    list.SetBorderStyle(bsNone);
    // Without a border, the 64 pixels of height hold four rows of the default 16. Ten items
    // overflow that, and the scroll bar takes 16 of the 116 pixels of width.
    list.SetBounds(0, 0, 116, 64);
    list.SetStyle(lbVirtualOwnerDraw);
    list.SetCount(10);
    list.OnDrawItem = [this](TWinControl* control, int32_t index, const TRect& rect, TOwnerDrawState state) {
      EXPECT_EQ(control, &list);
      drawn.push_back({index, rect, state});
      // The red fill lets a test tell from the pixels of the painted image that the handler drew
      // on the list's own canvas.
      list.Canvas().Brush().SetColor(Rtl::clRed);
      list.Canvas().FillRect(rect);
    };
  }
  // Paints the list once into an image. The records are cleared first, so afterwards drawn holds
  // that single paint and a test can read its rectangles and states.
  std::vector<int32_t> DrawnIndexes() {
    drawn.clear();
    PaintControlToImage(list);
    std::vector<int32_t> out;
    for (const TDrawn& d : drawn) out.push_back(d.Index);
    return out;
  }
};

TEST(ListBox, KeepsItsStateWithoutAWindow) {
  TCustomListBox list(nullptr);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.ItemHeight(), 16);
  list.Items().Add(u"one");
  list.Items().Add(u"two");
  list.SetItemIndex(1);
  EXPECT_EQ(list.ItemIndex(), 1);
  list.SetItemIndex(2);  // outside the items: none
  EXPECT_EQ(list.ItemIndex(), -1);

  // A virtual list counts without strings; the strings no longer count.
  list.SetStyle(lbVirtualOwnerDraw);
  list.SetCount(38);
  EXPECT_EQ(list.Count(), 38);
  // 37 is the last index of 38 items, although the list holds just two strings.
  list.SetItemIndex(37);
  EXPECT_EQ(list.ItemIndex(), 37);
  // Index 37 no longer exists among five items, so the selection is dropped, not moved to the new
  // last item.
  list.SetCount(5);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_FALSE(list.HandleAllocated());
}

TEST_F(VirtualList, DrawsTheVisibleItemsThroughOnDrawItemWithTheirStates) {
  list.SetItemIndex(1);
  EXPECT_EQ(DrawnIndexes(), (std::vector<int32_t>{0, 1, 2, 3}));
  // Ten items of 16 pixels need the scroll bar: the items are 100 wide.
  EXPECT_EQ(drawn[0].Rect, Rect(0, 0, 100, 16));
  EXPECT_EQ(drawn[1].Rect, Rect(0, 16, 100, 32));
  EXPECT_EQ(drawn[0].State, 0u);
  EXPECT_EQ(drawn[1].State & odSelected, odSelected);
  EXPECT_EQ(drawn[1].State & odFocused, 0u);

  const QImage image = PaintControlToImage(list);
  // Row 40 of the image lies in item 2, which spans 32 to 48.
  EXPECT_EQ(image.pixelColor(50, 40), QColor(255, 0, 0));
}

TEST_F(VirtualList, SelectingBelowTheViewScrollsItIntoView) {
  list.SetItemIndex(6);
  // Item 6 becomes the bottom one of four rows, so the top is 6 - 4 + 1 = 3.
  EXPECT_EQ(list.TopIndex(), 3);
  EXPECT_EQ(DrawnIndexes(), (std::vector<int32_t>{3, 4, 5, 6}));
  EXPECT_EQ(drawn[3].Rect, Rect(0, 48, 100, 64));
  list.SetTopIndex(50);  // clamped to the last full page
  EXPECT_EQ(list.TopIndex(), 6);
}

TEST_F(VirtualList, ClicksAndKeysSelectAndTheFocusedItemIsMarked) {
  QWidget* w = WidgetOf(list);
  w->show();
  int clicks = 0;
  list.OnClick = [&](Rtl::TObject*) { ++clicks; };
  // 35 / 16 gives row 2, and the top index is still 0.
  QxTest::Click(w, 20, 35);
  EXPECT_EQ(list.ItemIndex(), 2);
  QxTest::Key(w, Qt::Key_Down);
  EXPECT_EQ(list.ItemIndex(), 3);
  QxTest::Key(w, Qt::Key_End);
  EXPECT_EQ(list.ItemIndex(), 9);
  EXPECT_EQ(list.TopIndex(), 6);
  // A lower bound, which leaves open how many of the three inputs report a click.
  EXPECT_GE(clicks, 2);

  w->activateWindow();
  QApplication::processEvents();
  w->setFocus();
  if (!w->hasFocus()) GTEST_SKIP() << "the window system gives no focus";
  // Called for its repaint, which refills drawn; the returned indexes are not needed.
  DrawnIndexes();
  ASSERT_EQ(drawn.back().Index, 9);
  EXPECT_EQ(drawn.back().State, odSelected | odFocused);
}

}  // namespace

namespace {

// Item heights and counts at the edges of what a host may set: the view,
// the hit test and the paint stay in range (no arithmetic overflows).
TEST(ListBox, ExtremeItemHeightsAndCountsPaintAndHitTest) {
  QxTest::App();
  struct Case {
    const char* name;
    int32_t itemHeight, count, topIndex;
  };
  // Offsets from item 0 would not fit 32 bits in the larger cases: 50000 rows of 1 << 20 pixels
  // are 52,428,800,000 pixels.
  const Case cases[] = {
      {"one pixel items", 1, 100000, 99990},
      {"largest item height", INT32_MAX, 3, 2},
      {"large items, many of them", 1 << 20, 100000, 50000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomListBox list(nullptr);
    list.SetBounds(0, 0, 100, 80);
    list.SetStyle(lbVirtualOwnerDraw);
    list.SetCount(c.count);
    list.SetItemHeight(c.itemHeight);
    // Set after the count and the height, because the last full page it is clamped to depends on
    // both.
    list.SetTopIndex(c.topIndex);
    std::vector<TRect> rects;
    list.OnDrawItem = [&](TWinControl*, int32_t, const TRect& r, TOwnerDrawState) { rects.push_back(r); };
    PaintControlToImage(list);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.front().Top, 0);
    EXPECT_GT(rects.front().Bottom, rects.front().Top) << "the item rectangle holds its height";
    // Compared with the list's own TopIndex(), as the requested one may be clamped: from 99990
    // just ten one pixel rows would remain in a much taller view.
    EXPECT_EQ(list.ItemAtPos(Point(5, 0)), list.TopIndex());
    const TRect below = list.ItemRect(list.Count() - 1);
    // The last item may lie far below the view. Its rectangle may be empty but must not turn
    // upside down, as a wrapped sum would make it.
    EXPECT_GE(below.Bottom, below.Top);
  }
}

}  // namespace
