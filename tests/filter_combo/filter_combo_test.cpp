// TmyELFilterCombo: the filter grammar, masks from item texts, the edit
// text while an entry is selected, history, Filter and its storing.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <cctype>
#include <memory>
#include <vector>
#include "Generalruntimefilters.h"
#include "myELFilterComboBoxU.h"
#include "controls/Forms.h"
#include "rtl/FormFiles.h"
#include "rtl/Published.h"
#include "rtl/ResourceStrings.h"
#include "controls/QtBridge.h"

using myELFilterComboBoxU::TmyELFilterCombo;
using Rtl::String;
using Strings = std::vector<String>;

namespace {

// Makes MaskCount and ReBuildList callable from the tests and counts the OnChange calls, so that a
// test can tell a reported change from a silent one.
class Probe : public TmyELFilterCombo {
public:
  using TmyELFilterCombo::MaskCount;
  using TmyELFilterCombo::ReBuildList;
  int changes = 0;
  explicit Probe(const String& filter = {}) : TmyELFilterCombo(nullptr) {
    // An empty argument leaves the default filter in place instead of clearing it; a test that
    // wants no filter calls SetFilter(u"") itself.
    if (!filter.empty()) SetFilter(filter);
    OnChange = [this](Rtl::TObject*) { ++changes; };
  }
  Strings Descriptions() const {
    Strings out;
    for (int32_t i = 0; i < Items().Count(); ++i) out.push_back(Items()[i]);
    return out;
  }
  // The mask of every entry, read by selecting it.
  Strings Masks() {
    Strings out;
    // Just the index is remembered, not text typed while nothing is selected. The loop runs over
    // the masks, so an item added since the last rebuild is left out.
    const int32_t keep = GetItemIndex();
    for (int32_t i = 0; i < MaskCount(); ++i) {
      SetItemIndex(i);
      out.push_back(GetMask());
    }
    SetItemIndex(keep);
    return out;
  }
};

// Read from the resource instead of being spelled out here, so that the comparisons follow the
// string the program itself loads.
String DefaultFilter() { return Rtl::LoadResString(Generalruntimefilters::_QXAllFilesTextFilesWebFilesFilter); }

// Descriptions and Masks run in parallel: the entry at one index takes its list text from the
// first and its edit text from the second.
struct GrammarCase {
  const char16_t* Filter;
  Strings Descriptions;
  Strings Masks;
};

TEST(FilterCombo, BuildsEntriesFromTheFilterString) {
  // Bars split the text into pairs of description and mask, and a description counts once a bar
  // follows it. So "A|a|B" gives the entry A alone, while "A|a|B|" adds B with an empty mask. "||"
  // is one pair of empty texts, and blanks around a part are kept.
  const GrammarCase cases[] = {
      {u"*.txt", {}, {}},
      {u"Text files|*.txt|All files|*.*", {u"Text files", u"All files"}, {u"*.txt", u"*.*"}},
      {u"A|a|B", {u"A"}, {u"a"}},
      {u"A|a|B|", {u"A", u"B"}, {u"a", u""}},
      {u"A|", {u"A"}, {u""}},
      {u"|x", {u""}, {u"x"}},
      {u"||", {u""}, {u""}},
      {u"Web|*.htm;*.html", {u"Web"}, {u"*.htm;*.html"}},
      {u" A | a ", {u" A "}, {u" a "}},
  };
  for (const GrammarCase& c : cases) {
    SCOPED_TRACE(Rtl::ToUtf8(c.Filter));
    Probe combo(c.Filter);
    combo.HandleNeeded();
    EXPECT_EQ(combo.Descriptions(), c.Descriptions);
    EXPECT_EQ(combo.Masks(), c.Masks);
    if (c.Masks.empty()) {
      EXPECT_EQ(combo.GetItemIndex(), -1);
    } else {
      // Building the list selects its first entry, and the edit then holds that entry's mask, not
      // its description.
      EXPECT_EQ(combo.GetItemIndex(), 0);
      EXPECT_EQ(combo.Text(), c.Masks[0]);
    }
  }
}

TEST(FilterCombo, AnEmptyFilterLeavesBothListsEmptyAndTheMaskIsTheText) {
  Probe combo(u"x|y");
  combo.HandleNeeded();
  // The window exists by now, so the entry built from "x|y" has to go at once, and its selection
  // with it.
  combo.SetFilter(u"");
  EXPECT_TRUE(combo.Descriptions().empty());
  EXPECT_EQ(combo.MaskCount(), 0);
  EXPECT_EQ(combo.GetItemIndex(), -1);
  combo.SetText(u"*.log");
  EXPECT_EQ(combo.Mask(), u"*.log");
}

TEST(FilterCombo, TheDefaultFilterOffersAllTextAndWebFiles) {
  Probe combo;
  EXPECT_EQ(combo.Filter(), DefaultFilter());
  EXPECT_TRUE(combo.Items().Count() == 0);  // built with the window
  combo.HandleNeeded();
  EXPECT_EQ(combo.Masks(), (Strings{u"*.*", u"*.txt", u"*.htm;*.html"}));
  EXPECT_EQ(combo.Mask(), u"*.*");
  // Neither building the list with the window nor stepping through the entries in Masks counts as
  // a change.
  EXPECT_EQ(combo.changes, 0);
}

// The mask is what stands between the first "(" and the first ")", so "(a)(b)" gives "a" and "x
// ()" gives an empty mask. If either is absent, or the ")" comes first as in "x) y (z)", the whole
// text is the mask.
TEST(FilterCombo, MasksComeFromTheItemTextsOnARebuild) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"Text files (*.txt)", u"*.txt"}, {u"*.doc", u"*.doc"},   {u"x ()", u""},
      {u"x) y (z)", u"x) y (z)"},        {u"All files", u"All files"}, {u"(a)(b)", u"a"},
      {u"a (b", u"a (b"},                {u"", u""},
  };
  // Without a window the filter has not been turned into entries, so the list starts empty and
  // holds just the texts added here.
  Probe combo(u"");
  for (const auto& [text, mask] : cases) combo.Items().Add(text);
  combo.ReBuildList();
  Strings expected;
  for (const auto& [text, mask] : cases) expected.push_back(mask);
  EXPECT_EQ(combo.Masks(), expected);
  EXPECT_EQ(combo.Items().Count(), static_cast<int32_t>(std::size(cases)));
}

TEST(FilterCombo, AFilterThatDiffersOnlyInLetterCaseIsIgnored) {
  Probe combo(u"Text|*.txt");
  combo.HandleNeeded();
  combo.Items().Add(u"extra");  // would go with a rebuild
  // Taken after the set-up, so that the check below sees the effect of the second SetFilter alone.
  const int before = combo.changes;
  combo.SetFilter(u"TEXT|*.TXT");
  EXPECT_EQ(combo.Filter(), u"Text|*.txt");
  EXPECT_EQ(combo.Items().Count(), 2);
  EXPECT_EQ(combo.changes, before);
}

TEST(FilterCombo, ANewFilterRebuildsWithAWindowAndOnlyReportsWithout) {
  Probe windowless(u"A|a");
  EXPECT_EQ(windowless.changes, 0);  // the handler came after the first filter
  windowless.SetFilter(u"Text|*.txt|Web|*.htm;*.html");
  EXPECT_EQ(windowless.changes, 1);
  EXPECT_EQ(windowless.Items().Count(), 0);
  windowless.HandleNeeded();
  EXPECT_EQ(windowless.Descriptions(), (Strings{u"Text", u"Web"}));

  Probe shown(u"A|a");
  shown.HandleNeeded();
  // Typed text is taken while no entry is selected, so the selection goes first. The new filter
  // must then replace "typed" with the mask of its first entry.
  shown.SetItemIndex(-1);
  shown.SetText(u"typed");
  shown.SetFilter(u"Text|*.txt|Web|*.htm;*.html");
  EXPECT_EQ(shown.changes, 1);
  EXPECT_EQ(shown.GetItemIndex(), 0);
  EXPECT_EQ(shown.Text(), u"*.txt");
  // Looks at the Qt widget too, since the control's own list and text could be right while the
  // window still shows the old ones.
  auto* window = qobject_cast<QComboBox*>(WidgetOf(shown));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->count(), 2);
  EXPECT_EQ(window->lineEdit()->text(), QString("*.txt"));
}

TEST(FilterCombo, TheEditShowsTheSelectedEntrysMask) {
  Probe combo(u"Text|*.txt|Web|*.htm;*.html");
  combo.HandleNeeded();
  combo.SetItemIndex(1);
  EXPECT_EQ(combo.GetMask(), u"*.htm;*.html");
  EXPECT_EQ(combo.Text(), u"*.htm;*.html");
  EXPECT_EQ(combo.Descriptions(), (Strings{u"Text", u"Web"}));

  combo.SetItemIndex(0);
  combo.SetText(u"*.doc");  // an entry is selected: its mask stays
  EXPECT_EQ(combo.Text(), u"*.txt");
  combo.SetItemIndex(-1);
  combo.SetText(u"*.doc");
  EXPECT_EQ(combo.Text(), u"*.doc");
  EXPECT_EQ(combo.GetMask(), u"*.doc");
}

TEST(FilterCombo, ChoosingAnEntryShowsItsMaskAndSettles) {
  Probe combo(u"Text files (*.txt)|*.txt|Web|*.htm");
  combo.HandleNeeded();
  int moves = 0;
  // The combo does its own work in this handler, so the counting one put in its place must pass
  // the call on, or the mask would not replace the description.
  auto select = combo.OnSelectionChange;
  combo.OnSelectionChange = [&](Rtl::TObject* sender) {
    ++moves;
    select(sender);
  };
  combo.UserSelected(1);
  EXPECT_EQ(combo.Text(), u"*.htm");
  EXPECT_EQ(combo.Mask(), u"*.htm");
  // The choice, then the mask replacing the description; then it settles.
  EXPECT_EQ(moves, 2);
  // The selection handler ran twice, but the user made one choice, so one change is reported.
  EXPECT_EQ(combo.changes, 1);
}

TEST(FilterCombo, HistoryAdditionsRebuildTheMasks) {
  Probe combo;
  combo.HandleNeeded();
  combo.UserEdited(u"*.doc");
  EXPECT_EQ(combo.GetItemIndex(), -1);
  EXPECT_EQ(combo.Mask(), u"*.doc");
  // Entering the text appends it as entry 3, after the three default ones, and selects it. Before
  // that the mask came from the typed text, with index -1.
  combo.EnterText();
  EXPECT_EQ(combo.Items().Count(), 4);
  EXPECT_EQ(combo.GetItemIndex(), 3);
  EXPECT_EQ(combo.Mask(), u"*.doc");
  EXPECT_EQ(combo.Masks(), (Strings{u"*.*", u"*.txt", u"*.htm;*.html", u"*.doc"}));

  // An entry added some other way is caught up by the next change.
  combo.Items().Add(u"Logs (*.log)");
  // The list has five items here but still four masks, because adding an item does not rebuild by
  // itself.
  EXPECT_EQ(combo.MaskCount(), 4);
  combo.Change();
  EXPECT_EQ(combo.MaskCount(), 5);
  combo.SetItemIndex(4);
  EXPECT_EQ(combo.Mask(), u"*.log");
}

TEST(FilterCombo, FilterIsStoredOnlyWhenItIsNotTheDefault) {
  const Rtl::TPropInfo* prop = Rtl::FindPropInfo(u"TmyELFilterCombo", "Filter");
  ASSERT_NE(prop, nullptr);
  Probe combo;
  EXPECT_FALSE(combo.IsFilterStored());
  // Asks through the published property as well, which must agree with the direct call.
  EXPECT_FALSE(prop->IsStored(combo));
  combo.SetFilter(u"A|a");
  EXPECT_TRUE(prop->IsStored(combo));
  String upper = DefaultFilter();
  for (char16_t& c : upper) c = static_cast<char16_t>(std::toupper(c));
  combo.SetFilter(upper);
  EXPECT_TRUE(combo.IsFilterStored());  // letter case counts here
  // SetFilter ignores a filter that differs in letter case alone, so going straight from the
  // upper-case text to the default would change nothing. The step over "x" makes the next call
  // count.
  combo.SetFilter(u"x");
  combo.SetFilter(DefaultFilter());
  EXPECT_FALSE(combo.IsFilterStored());
  prop->Set(combo, Rtl::TPropValue(String(u"B|b")));
  EXPECT_EQ(combo.Filter(), u"B|b");
}

TEST(FilterCombo, AFormFileHoldsFilterOnlyWhenItIsNotTheDefault) {
  Controls::TForm form(nullptr);
  form.SetName(u"Form1");
  auto* combo = new TmyELFilterCombo(&form);
  combo->SetName(u"Filter1");
  combo->SetParent(&form);
  EXPECT_EQ(Rtl::WriteComponentText(form).find(u"Filter ="), String::npos);

  combo->SetFilter(u"Logs|*.log");
  const String text = Rtl::WriteComponentText(form);
  EXPECT_NE(text.find(u"Filter = 'Logs|*.log'"), String::npos);
  // The copy starts as an empty form, so the combo found in it below was made from the text.
  Controls::TForm copy(nullptr);
  Rtl::ReadComponentText(copy, text);
  auto* read = dynamic_cast<TmyELFilterCombo*>(copy.FindComponent(u"Filter1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Filter(), u"Logs|*.log");
  // The list and its masks are built with the window, so the mask can be checked once that exists.
  read->HandleNeeded();
  EXPECT_EQ(read->Mask(), u"*.log");
}

}  // namespace
