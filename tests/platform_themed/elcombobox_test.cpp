// TElComboBox: stored selection, the edit text, history and the window.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <tuple>
#include <vector>
#include "InputEvents.h"
#include "themed/ElComboBox.h"
#include "controls/QtBridge.h"

using namespace Themed;

namespace {

// Starts every test with the entries "One" and "Two" and no window. The handlers are set after the
// entries are added, so the counters begin at zero.
struct Combo : ::testing::Test {
  TElComboBox combo{nullptr};
  int changes = 0;
  int selectionMoves = 0;
  std::vector<std::tuple<Rtl::TObject*, Rtl::String, int32_t>> added;
  void SetUp() override {
    combo.Items().Add(u"One");
    combo.Items().Add(u"Two");
    combo.OnChange = [this](Rtl::TObject*) { ++changes; };
    combo.OnSelectionChange = [this](Rtl::TObject*) { ++selectionMoves; };
    combo.OnAddHistory = [this](Rtl::TObject* sender, const Rtl::String& text, int32_t index) {
      added.emplace_back(sender, text, index);
    };
  }
  // Asking for the widget is what creates the window, so a test that stays without one must not
  // call this.
  QComboBox* Window() { return qobject_cast<QComboBox*>(WidgetOf(combo)); }
};

TEST_F(Combo, SelectionAndTextAreKeptWithoutAWindow) {
  combo.SetItemIndex(1);
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(combo.Text(), u"Two");
  EXPECT_EQ(selectionMoves, 1);
  // An index past the end clears the selection but leaves the text as it was.
  combo.SetItemIndex(5);
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Text(), u"Two");
  combo.Items().Clear();
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(combo.HandleAllocated());
}

TEST_F(Combo, SettingTheCurrentTextReportsNothing) {
  combo.SetText(u"*.txt");
  // New text set by the program counts as a selection move but not as a change; setting the same
  // text again counts as neither.
  EXPECT_EQ(selectionMoves, 1);
  combo.SetText(u"*.txt");
  EXPECT_EQ(selectionMoves, 1);
  EXPECT_EQ(changes, 0);
  combo.Change();
  EXPECT_EQ(changes, 1);
}

TEST_F(Combo, HistoryAddsAnEnteredTextOnceAndReportsIt) {
  combo.Change();  // before the option is on, Enter adds nothing
  // Stands for typing, so that the history can be tested without a window.
  combo.UserEdited(u"*.doc");
  combo.EnterText();
  EXPECT_EQ(combo.Items().Count(), 2);

  combo.SetUseHistory(true);
  combo.EnterText();
  ASSERT_EQ(added.size(), 1u);
  // The index is where the text landed: after "One" and "Two", so 2.
  EXPECT_EQ(added[0], std::make_tuple(static_cast<Rtl::TObject*>(&combo), Rtl::String(u"*.doc"), 2));
  EXPECT_EQ(combo.Items()[2], u"*.doc");
  EXPECT_EQ(combo.ItemIndex(), 2);
  combo.EnterText();  // already in the list
  EXPECT_EQ(added.size(), 1u);
}

TEST_F(Combo, TheWindowMirrorsTheControlAndReportsTheUser) {
  combo.SetItemIndex(0);
  QComboBox* w = Window();
  ASSERT_NE(w, nullptr);
  w->show();
  EXPECT_EQ(w->count(), 2);
  ASSERT_NE(w->lineEdit(), nullptr);
  EXPECT_EQ(w->lineEdit()->text(), QString("One"));

  // Typing changes the text, drops the selection and counts as a change.
  w->lineEdit()->selectAll();
  QxTest::Type(w->lineEdit(), "T");  // no completion to "Two"
  EXPECT_EQ(w->lineEdit()->text(), QString("T"));
  w->lineEdit()->selectAll();
  QxTest::Type(w->lineEdit(), "*.x");
  EXPECT_EQ(combo.Text(), u"*.x");
  EXPECT_EQ(combo.ItemIndex(), -1);
  // One change for "T" and three for "*.x"; selecting the text adds none.
  EXPECT_EQ(changes, 4);

  combo.SetUseHistory(true);
  // Return puts the typed text into the history, and the window's list must grow along with Items.
  QxTest::Key(w->lineEdit(), Qt::Key_Return);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(w->count(), 3);
  EXPECT_EQ(w->itemText(2), QString("*.x"));

  // Choosing an entry from the list selects it, shows it and is a change.
  const int before = selectionMoves;
  // Qt sends this signal for a choice made by the user, so emitting it takes the same path without
  // opening the list. The count goes from 4 to 5, which also shows that Return was not counted as
  // a change.
  emit w->activated(1);
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(combo.Text(), u"Two");
  EXPECT_EQ(selectionMoves, before + 1);
  EXPECT_EQ(changes, 5);

  combo.SetText(u"*.htm");
  EXPECT_EQ(w->lineEdit()->text(), QString("*.htm"));
}

}  // namespace
