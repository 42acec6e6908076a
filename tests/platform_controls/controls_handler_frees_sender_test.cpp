// A host's handler may free the control that called it (a button that
// closes its panel): the control stops where it is, the window that carried
// the event goes too, and the rest of the form goes on working.
#include <gtest/gtest.h>
#include <QPointer>
#include <functional>
#include "InputEvents.h"
#include "QtTestApp.h"
#include "RowName.h"
#include "controls/Forms.h"
#include "controls/ListBox.h"
#include "controls/QtBridge.h"

using namespace Controls;

namespace {

// Runs one test over several ways in which a control's handler deletes the control that called it.
// Each case pairs a maker, which hangs the freeing function on one of the control's events, with
// the input that fires that event. The test builds the control on a shown form beside a second
// list, sends the input, and checks that the control was freed once and its window is gone. It
// then clicks the second list to show that the form still works.
struct TFreeCase {
  const char* name;
  // Makes the control on parent; the handler it is given frees it.
  std::function<TWinControl*(TWinControl* parent, std::function<void()> freeIt)> make;
  // The input that makes the control call its handler.
  std::function<void(const QPointer<QWidget>& w)> input;
};

// The list has a parent but no owner, so the handler's delete is the one that frees it. Three
// items fill enough rows for the click point and the arrow key to select something.
TCustomListBox* List(TWinControl* parent) {
  auto* list = new TCustomListBox(nullptr);
  list->SetParent(parent);
  list->SetBounds(10, 10, 100, 80);
  for (const char16_t* s : {u"one", u"two", u"three"}) list->Items().Add(s);
  return list;
}

// Has the same bounds as List, so the shared click point lies inside either control.
TCustomControl* Plain(TWinControl* parent) {
  auto* c = new TCustomControl(nullptr);
  c->SetParent(parent);
  c->SetBounds(10, 10, 100, 80);
  return c;
}

// Each event goes only to a window that still exists, as the window system
// would deliver them.
void Send(const QPointer<QWidget>& w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
  // QPointer turns null when the widget is destroyed, and it is taken by reference, so each call
  // sees whether an earlier event already ended the window.
  if (w) QxTest::SendMouse(w.data(), type, 20, 20, button, buttons);
}
void ClickAt(const QPointer<QWidget>& w) {
  Send(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  Send(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}
// Follows the order Qt uses for a double click: press, release, double click in place of the
// second press, release.
void DoubleClickAt(const QPointer<QWidget>& w) {
  ClickAt(w);
  Send(w, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
  Send(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}
void KeyDown(const QPointer<QWidget>& w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  if (w) QApplication::sendEvent(w.data(), &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  // Tested again because the key press may already have freed the control and its window.
  if (w) QApplication::sendEvent(w.data(), &release);
}

class HandlerFreesSender : public ::testing::TestWithParam<TFreeCase> {};

TEST_P(HandlerFreesSender, TheControlStopsAndTheFormGoesOn) {
  QxTest::App();
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  // Owned by the form, unlike the control under test, so it stays until the form is destroyed.
  auto* other = new TCustomListBox(&form);
  other->SetParent(&form);
  other->SetBounds(150, 10, 100, 80);
  other->Items().Add(u"stays");
  other->Items().Add(u"stays too");
  form.Show();

  TWinControl* control = nullptr;
  int freed = 0;
  // The handler reads control through a reference when it runs, not when it is made. That works
  // because make only attaches it, and the input is sent after the new control has been assigned.
  control = GetParam().make(&form, [&] {
    ++freed;
    delete control;
  });
  QPointer<QWidget> window = WidgetOf(*control);
  ASSERT_TRUE(window);
  GetParam().input(window);
  // Exactly once matters: control is not reset after the delete, so a second call would delete a
  // dangling pointer.
  EXPECT_EQ(freed, 1);
  // The window need not be gone the moment the handler returns, only after the pending events have
  // run.
  QApplication::processEvents();
  EXPECT_FALSE(window) << "the control's window went with it";
  // Only the second list is left, so the freed control has taken itself off the form's list of
  // children.
  EXPECT_EQ(form.ControlCount(), 1);

  // The form and its other controls still take input.
  int clicks = 0;
  other->OnClick = [&](Rtl::TObject*) { ++clicks; };
  ClickAt(QPointer<QWidget>(WidgetOf(*other)));
  EXPECT_EQ(clicks, 1);
  // The click at (20, 20) falls on the second row, which has index 1; index 0 would mean that the
  // position was lost.
  EXPECT_EQ(other->ItemIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandlerFreesSender,
                         testing::Values(TFreeCase{"list click",
                                                   [](TWinControl* p, std::function<void()> f) {
                                                     TCustomListBox* c = List(p);
                                                     // The function is captured by value because the
                                                     // parameter f ends when the maker returns, while the
                                                     // handler is called later.
                                                     c->OnClick = [f](Rtl::TObject*) { f(); };
                                                     return c;
                                                   },
                                                   ClickAt},
                                         TFreeCase{"list mouse down",
                                                   [](TWinControl* p, std::function<void()> f) {
                                                     TCustomListBox* c = List(p);
                                                     // Frees the control on the press, the first event of
                                                     // the click, so the list has to stop in the middle
                                                     // of handling it.
                                                     c->OnMouseDown = [f](Rtl::TObject*, TMouseButton, TShiftState,
                                                                          int32_t, int32_t) { f(); };
                                                     return c;
                                                   },
                                                   ClickAt},
                                         TFreeCase{"list double click",
                                                   [](TWinControl* p, std::function<void()> f) {
                                                     TCustomListBox* c = List(p);
                                                     // The plain click that comes first finds no OnClick
                                                     // handler, so the control lives on until the double
                                                     // click itself.
                                                     c->OnDblClick = [f](Rtl::TObject*) { f(); };
                                                     return c;
                                                   },
                                                   DoubleClickAt},
                                         TFreeCase{"list key",
                                                   [](TWinControl* p, std::function<void()> f) {
                                                     TCustomListBox* c = List(p);
                                                     // The same handler as in the first case, but reached
                                                     // through the Down key, since moving the selection
                                                     // by key also raises OnClick.
                                                     c->OnClick = [f](Rtl::TObject*) { f(); };
                                                     return c;
                                                   },
                                                   KeyDown},
                                         TFreeCase{"plain control click",
                                                   [](TWinControl* p, std::function<void()> f) {
                                                     TCustomControl* c = Plain(p);
                                                     c->OnClick = [f](Rtl::TObject*) { f(); };
                                                     return c;
                                                   },
                                                   ClickAt},
                                         TFreeCase{"plain control mouse up",
                                                   [](TWinControl* p, std::function<void()> f) {
                                                     TCustomControl* c = Plain(p);
                                                     // The press passes unhandled and the release frees
                                                     // the control, so whatever follows the mouse-up
                                                     // handler must not touch it.
                                                     c->OnMouseUp = [f](Rtl::TObject*, TMouseButton, TShiftState,
                                                                        int32_t, int32_t) { f(); };
                                                     return c;
                                                   },
                                                   ClickAt}),
                         QxTest::RowName());

}  // namespace
