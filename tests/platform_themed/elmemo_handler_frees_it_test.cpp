// A host's OnChange or OnSelectionChange may free the memo while a person
// types into it: the typing ends there and nothing runs on the freed memo.
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>
#include "RowName.h"
#include "controls/Forms.h"
#include "controls/QtBridge.h"
#include "themed/ElMemo.h"

using Themed::TElMemo;

namespace {

// One way for the memo to be freed: hook stores freeIt in one of the memo's handlers, and key and
// text describe the key press that sets that handler off.
struct TMemoFreeCase {
  const char* name;
  std::function<void(TElMemo& memo, std::function<void()> freeIt)> hook;
  int key;
  const char* text;
};

class MemoFreedByItsHandler : public ::testing::TestWithParam<TMemoFreeCase> {};

TEST_P(MemoFreedByItsHandler, TheTypingEndsThere) {
  Controls::TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  form.Show();
  auto* memo = new TElMemo(nullptr);
  memo->SetParent(&form);
  memo->SetBounds(0, 0, 200, 100);
  memo->Lines().Add(u"one");
  int freed = 0;
  // The handler deletes the memo while the memo is still dealing with the key press. A second call
  // would delete it twice, so the count must end at exactly 1.
  GetParam().hook(*memo, [&] {
    ++freed;
    delete memo;
  });
  // QPointer turns null when the widget is destroyed, so it can be tested after the memo is gone,
  // when a plain pointer would dangle.
  QPointer<QWidget> window = WidgetOf(*memo);
  ASSERT_TRUE(window);
  QKeyEvent press(QEvent::KeyPress, GetParam().key, Qt::NoModifier, QString::fromLatin1(GetParam().text));
  // sendEvent delivers at once, so the handler has run and the memo is freed by the time it
  // returns.
  QApplication::sendEvent(window.data(), &press);
  EXPECT_EQ(freed, 1);
  QApplication::processEvents();
  EXPECT_FALSE(window);
  EXPECT_EQ(form.ControlCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoFreedByItsHandler,
                         testing::Values(TMemoFreeCase{"change by typing",
                                                       [](TElMemo& m, std::function<void()> f) {
                                                         m.OnChange = [f](Rtl::TObject*) { f(); };
                                                       },
                                                       Qt::Key_X, "x"},
                                         TMemoFreeCase{"caret moved by a key",
                                                       [](TElMemo& m, std::function<void()> f) {
                                                         // Home carries no text, so the document stays the
                                                         // same and it is the caret's move that must call the
                                                         // handler.
                                                         m.OnSelectionChange = [f](Rtl::TObject*) { f(); };
                                                       },
                                                       Qt::Key_Home, ""}),
                         QxTest::RowName());

}  // namespace
