/*
 * Checks that a TStringList whose lines are spans of one shared text acts like a list filled with
 * separate strings. AssignSpans loads such a list, Lines reads a list back through Get, and the
 * tests compare contents after reads, copies, changes and sorted adds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/StringList.h"

namespace {

using Rtl::String;
using Rtl::TStringList;

// "beta", "", "alpha", "gamma" as spans of one text with its line breaks.
void AssignSpans(TStringList& list) {
  static const char16_t text[] = u"beta\r\n\nalpha\rgamma";
  auto owner = std::make_shared<String>(text);
  // The pairs are start and length: "beta" fills 0 to 3, the empty line sits at the break at 6,
  // "alpha" starts at 7 and "gamma" at 13. The pointer shares ownership with owner, so the text
  // outlives this function for as long as the pointer is held.
  list.AssignLineSpans(std::shared_ptr<const char16_t>(owner, owner->c_str()), {{0, 4}, {6, 0}, {7, 5}, {13, 5}});
}

std::vector<String> Lines(const TStringList& list) {
  std::vector<String> lines;
  for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

TEST(StringListSpans, ReadLikeLinesOfTheirOwn) {
  TStringList list;
  AssignSpans(list);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"beta", u"", u"alpha", u"gamma"}));
  EXPECT_EQ(list.Line(2), u"alpha");
  // Text joins with CR LF whatever breaks lay between the spans, and ends the last line too.
  EXPECT_EQ(list.Text(), u"beta\r\n\r\nalpha\r\ngamma\r\n");
  EXPECT_EQ(list.IndexOf(u"GAMMA"), 3);
  EXPECT_EQ(list.GetObject(1), nullptr);
  EXPECT_THROW(list.Get(4), Rtl::EStringListError);
  const TStringList copy(list);
  EXPECT_EQ(Lines(copy), Lines(list));
}

// Every change to a list of spans does what it does to a list of strings.
TEST(StringListSpans, ChangesActAsOnStrings) {
  int tag = 0;
  struct Change {
    const char* name;
    std::function<void(TStringList&)> apply;
  };
  const Change changes[] = {
      {"Put", [](TStringList& l) { l.Put(1, u"one"); }},
      {"Insert", [](TStringList& l) { l.Insert(0, u"first"); }},
      {"Add", [](TStringList& l) { l.Add(u"last"); }},
      {"Delete", [](TStringList& l) { l.Delete(2); }},
      {"Exchange", [](TStringList& l) { l.Exchange(0, 3); }},
      {"Sort", [](TStringList& l) { l.Sort(); }},
      {"Sorted", [](TStringList& l) { l.SetSorted(true); }},
      {"PutObject", [&tag](TStringList& l) { l.PutObject(2, &tag); }},
      {"Clear", [](TStringList& l) { l.Clear(); }},
      {"CopyChanged", [](TStringList& l) {
         // Both edits go to the copy, so l must keep its lines and report no change.
         TStringList copy(l);
         copy.Put(0, u"changed");
         copy.Delete(1);
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    TStringList spans, strings;
    AssignSpans(spans);
    strings.SetText(u"beta\r\n\r\nalpha\r\ngamma");
    int changed = 0;
    // Set after AssignSpans, so filling the list is not counted.
    spans.OnChange = [&changed](Rtl::TStrings&) { ++changed; };
    c.apply(spans);
    c.apply(strings);
    EXPECT_EQ(Lines(spans), Lines(strings));
    for (int32_t i = 0; i < spans.Count(); ++i) EXPECT_EQ(spans.GetObject(i), strings.GetObject(i));
    EXPECT_EQ(changed > 0, std::string(c.name) != "CopyChanged");
  }
}

TEST(StringListSpans, SortedListAddsThemInOrderWithoutDuplicates) {
  TStringList list;
  list.SetSorted(true);
  list.Add(u"alpha");
  AssignSpans(list);
  // A null text with no spans is valid and empties the list.
  list.AssignLineSpans(nullptr, {});
  EXPECT_EQ(list.Count(), 0);
  AssignSpans(list);
  // Equal to "beta" without regard to case, so the sorted list drops it and stays at four lines.
  list.Add(u"Beta");
  EXPECT_EQ(Lines(list), (std::vector<String>{u"", u"alpha", u"beta", u"gamma"}));
}

}  // namespace
