#include <gtest/gtest.h>

#include <functional>

#include "rtl/Exception.h"
#include "rtl/StringList.h"

using namespace Rtl;

// A bulk change that fails part-way still closes its update bracket, so the
// list goes on announcing changes.
TEST(StringList, FailedBulkChangeClosesItsUpdateBracket) {
  TStringList source;
  source.Add(u"b");
  source.Add(u"a");
  source.Add(u"B");  // equal to "b" without regard to case

  struct Case {
    const char* what;
    std::function<void(TStringList&)> change;
  } cases[] = {
      {"AddStrings", [&](TStringList& l) { l.AddStrings(source); }},
      {"Assign", [&](TStringList& l) { l.Assign(source); }},
      {"SetText", [](TStringList& l) { l.SetText(u"x\r\ny\nX"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStringList target;
    target.SetSorted(true);
    target.SetDuplicates(TDuplicates::dupError);
    int changes = 0;
    target.OnChange = [&](TStrings&) { ++changes; };
    EXPECT_THROW(c.change(target), EStringListError);
    EXPECT_EQ(target.UpdateCount(), 0);
    changes = 0;
    target.Add(u"z");
    EXPECT_EQ(changes, 1);
  }
}
