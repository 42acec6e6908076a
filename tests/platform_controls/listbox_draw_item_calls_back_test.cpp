// An OnDrawItem handler that calls back into its list box while the list
// paints: changing the items, the count or the style, or freeing the list.
// The paint draws only items that still exist and ends safely.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>
#include "QtTestApp.h"
#include "RowName.h"
#include "controls/Forms.h"
#include "controls/ListBox.h"
#include "controls/QtBridge.h"
#include "controls/QtImage.h"

using namespace Controls;

namespace {

struct TDrawCallBack {
  const char* name;
  TListBoxStyle style;
  // Run once, at the first item drawn; may free the list (freeIt).
  std::function<void(TCustomListBox& list, const std::function<void()>& freeIt)> callBack;
};

class DrawItemCallsBack : public ::testing::TestWithParam<TDrawCallBack> {};

TEST_P(DrawItemCallsBack, OnlyItemsThatExistAreDrawn) {
  QxTest::App();
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 200);
  auto* list = new TCustomListBox(nullptr);
  list->SetParent(&form);
  list->SetBounds(0, 0, 120, 160);
  list->SetStyle(GetParam().style);
  for (const char16_t* s : {u"a", u"b", u"c", u"d", u"e", u"f"}) list->Items().Add(s);
  list->SetCount(6);
  form.Show();

  bool first = true;
  bool freed = false;
  std::vector<int32_t> outside;
  list->OnDrawItem = [&](TWinControl*, int32_t index, const TRect&, TOwnerDrawState) {
    if (first) {
      first = false;
      GetParam().callBack(*list, [&] {
        freed = true;
        delete list;
      });
      return;  // the item in hand is the handler's own business
    }
    if (index >= list->Count()) outside.push_back(index);
    if (!list->IsVirtual()) (void)list->Items()[index];  // throws for an index outside the strings
  };
  QPointer<QWidget> window = WidgetOf(*list);
  PaintControlToImage(*list);
  EXPECT_FALSE(first) << "the paint reached the handler";
  EXPECT_TRUE(outside.empty()) << "drawn beyond the items, from index " << outside.front();
  QApplication::processEvents();
  if (freed) {
    EXPECT_FALSE(window) << "the freed list's window went once the paint was over";
    EXPECT_EQ(form.ControlCount(), 0);
  } else {
    delete list;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawItemCallsBack,
    testing::Values(
        TDrawCallBack{"strings cleared", lbOwnerDrawFixed, [](TCustomListBox& l, auto&) { l.Items().Clear(); }},
        TDrawCallBack{"strings cut to two", lbOwnerDrawFixed,
                      [](TCustomListBox& l, auto&) {
                        while (l.Items().Count() > 2) l.Items().Delete(l.Items().Count() - 1);
                      }},
        TDrawCallBack{"count lowered", lbVirtualOwnerDraw, [](TCustomListBox& l, auto&) { l.SetCount(1); }},
        TDrawCallBack{"style made virtual", lbOwnerDrawFixed,
                      [](TCustomListBox& l, auto&) { l.SetStyle(lbVirtualOwnerDraw); }},
        TDrawCallBack{"list freed", lbOwnerDrawFixed, [](TCustomListBox&, auto& freeIt) { freeIt(); }},
        TDrawCallBack{"virtual list freed", lbVirtualOwnerDraw, [](TCustomListBox&, auto& freeIt) { freeIt(); }}),
    QxTest::RowName());

}  // namespace
