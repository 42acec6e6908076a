// A host's OnChange may free the filter combo that called it (a chooser that
// closes once a filter is picked): nothing runs on the freed control or its
// window afterwards.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include "RowName.h"
#include "controls/Forms.h"
#include "controls/QtBridge.h"
#include "myELFilterComboBoxU.h"

using myELFilterComboBoxU::TmyELFilterCombo;

namespace {

// sendEvent delivers the key before it returns and does not take ownership, so the event can live
// on the stack and any handler it triggers has already run when the caller continues.
void SendKey(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
}

struct TComboFreeCase {
  const char* name;
  // What the host or the person does that ends in OnChange.
  std::function<void(TmyELFilterCombo& combo, QComboBox* window)> act;
};

// Each case reaches OnChange by its own route: a call from the host, a key on the window, or a key
// on the line edit inside it.
class FilterComboFreedInOnChange : public ::testing::TestWithParam<TComboFreeCase> {};

TEST_P(FilterComboFreedInOnChange, NothingRunsOnItAfterwards) {
  Controls::TForm form(nullptr);
  form.SetBounds(0, 0, 300, 100);
  form.Show();
  auto* combo = new TmyELFilterCombo(nullptr);
  combo->SetParent(&form);
  combo->SetFilter(u"Text|*.txt|Web|*.htm;*.html");
  // The entry is chosen before OnChange is assigned, so this preparation cannot free the combo.
  // Starting at entry 0 also leaves entry 1 for the Down key to move to.
  combo->SetItemIndex(0);
  int freed = 0;
  combo->OnChange = [&](Rtl::TObject*) {
    // Counting comes before the delete, because destroying the combo also destroys the OnChange
    // member this lambda was assigned to. No capture may be used after it.
    ++freed;
    delete combo;
  };
  // QPointer turns null once the widget is destroyed, so it can be asked about the window later
  // without touching freed memory.
  QPointer<QComboBox> window = qobject_cast<QComboBox*>(WidgetOf(*combo));
  ASSERT_TRUE(window);
  GetParam().act(*combo, window.data());
  EXPECT_EQ(freed, 1);
  // Events still queued for the window get their chance to run here, before the test checks that
  // window and control are gone.
  QApplication::processEvents();
  EXPECT_FALSE(window);
  EXPECT_EQ(form.ControlCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterComboFreedInOnChange,
    testing::Values(TComboFreeCase{"host sets the filter",
                                   [](TmyELFilterCombo& c, QComboBox*) { c.SetFilter(u"Docs|*.doc|All|*.*"); }},
                    TComboFreeCase{"person picks the next entry by key",
                                   [](TmyELFilterCombo&, QComboBox* w) { SendKey(w, Qt::Key_Down); }},
                    TComboFreeCase{"person types into the edit",
                                   [](TmyELFilterCombo&, QComboBox* w) {
                                     // With everything selected, the typed x replaces the old text
                                     // instead of being added to it.
                                     w->lineEdit()->selectAll();
                                     SendKey(w->lineEdit(), Qt::Key_X, u"x"_qs);
                                   }}),
    QxTest::RowName());

TEST(FilterComboFreedInOnDropDown, TheListDoesNotOpen) {
  Controls::TForm form(nullptr);
  form.SetBounds(0, 0, 300, 100);
  form.Show();
  auto* combo = new TmyELFilterCombo(nullptr);
  combo->SetParent(&form);
  int freed = 0;
  combo->OnDropDown = [&](Rtl::TObject*) {
    ++freed;
    delete combo;
  };
  QPointer<QComboBox> window = qobject_cast<QComboBox*>(WidgetOf(*combo));
  ASSERT_TRUE(window);
  SendKey(window.data(), Qt::Key_F4);  // opens the list
  EXPECT_EQ(freed, 1);
  QApplication::processEvents();
  EXPECT_FALSE(window);
  EXPECT_EQ(form.ControlCount(), 0);
}

}  // namespace
