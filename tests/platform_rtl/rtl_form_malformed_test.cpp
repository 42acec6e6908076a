/*
 * Feeds broken form text to the reader and checks that each fault raises a parser error with the
 * right line, and that the root is left as it was. A table holds the faults, and one loop runs
 * them all against a fresh root. Separate tests cover the limit on nesting and the creation of a
 * root from text, where there is no existing object to restore.
 */
#include <gtest/gtest.h>

#include <string>

#include "rtl/FormFiles.h"
#include "rtl_form_fixture.h"

using namespace Rtl;
using FormTest::TFormItem;

namespace {

struct MalformedCase {
  const char* what;
  const char* text;
  int32_t line;
};

const MalformedCase kCases[] = {
    {"empty text", "", 1},
    {"no object keyword", "thing Root: TFormItem\nend\n", 1},
    {"root of another class", "object Root: TOther\nend\n", 1},
    {"unknown nested class", "object Root: TFormItem\n  object X: TNoSuchClass\n  end\nend\n", 2},
    {"unknown property", "object Root: TFormItem\n  Count = 1\n  Size = 2\nend\n", 3},
    {"read-only property", "object Root: TFormItem\n  Version = 3\nend\n", 2},
    {"string for an integer", "object Root: TFormItem\n  Count = '1'\nend\n", 2},
    {"integer for a boolean", "object Root: TFormItem\n  Active = 1\nend\n", 2},
    {"unknown enumeration name", "object Root: TFormItem\n  Shape = shOval\nend\n", 2},
    {"unknown set element", "object Root: TFormItem\n  Options = [opBold, opWide]\nend\n", 2},
    {"unknown colour name", "object Root: TFormItem\n  Color = clPlaid\nend\n", 2},
    {"colour out of range", "object Root: TFormItem\n  Color = 4294967296\nend\n", 2},
    {"list for a string", "object Root: TFormItem\n  Caption = ('a')\nend\n", 2},
    {"unresolved reference", "object Root: TFormItem\n  object A: TFormItem\n    Partner = Nobody\n  end\nend\n", 3},
    {"value on the next line keeps its line", "object Root: TFormItem\n  Count =\n    'x'\nend\n", 3},
    {"missing equals sign", "object Root: TFormItem\n  Count 1\nend\n", 2},
    {"missing value", "object Root: TFormItem\n  Count =\nend\n", 3},
    {"unterminated string", "object Root: TFormItem\n  Caption = 'abc\nend\n", 2},
    {"plus without a string", "object Root: TFormItem\n  Caption = 'a' +\n  Count = 1\nend\n", 3},
    {"bad character code", "object Root: TFormItem\n  Caption = #\nend\n", 2},
    {"character code too large", "object Root: TFormItem\n  Caption = #99999999999\nend\n", 2},
    {"integer overflow", "object Root: TFormItem\n  Count = 99999999999999999999\nend\n", 2},
    {"number run into a name", "object Root: TFormItem\n  Count = 12ab\nend\n", 2},
    {"hex without digits", "object Root: TFormItem\n  Count = $\nend\n", 2},
    {"unclosed set", "object Root: TFormItem\n  Options = [opBold\nend\n", 3},
    {"unclosed list", "object Root: TFormItem\n  Lines.Strings = (\n    'a'\n", 4},
    {"binary data", "object Root: TFormItem\n  Caption = {00FF}\nend\n", 2},
    {"missing end", "object Root: TFormItem\n  Count = 1\n", 3},
    {"text after the end", "object Root: TFormItem\nend\nobject\n", 3},
    {"stray character", "object Root: TFormItem\n  Count = 1 ;\nend\n", 2},
    {"duplicate component name",
     "object Root: TFormItem\n  object A: TFormItem\n  end\n  object a: TFormItem\n  end\nend\n", 4},
    {"nested object named as the root", "object Root: TFormItem\n  object Root: TFormItem\n  end\nend\n", 2},
    {"inherited object that does not exist", "object Root: TFormItem\n  inherited A: TFormItem\n  end\nend\n", 2},
    {"dotted object name", "object A.B: TFormItem\nend\n", 1},
    {"factory that makes another class", "object Root: TFormItem\n  object X: TFormMisfit\n  end\nend\n", 2},
    {"setter refuses the value",
     "object Root: TFormItem\n  object A: TFormItem\n  end\n  object B: TFormItem\n    Count = -1\n  end\nend\n", 5},
};

}  // namespace

TEST(FormFilesMalformed, EachFaultNamesItsLineAndLeavesNothingBehind) {
  FormTest::RegisterFormItem();
  for (const MalformedCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TFormItem root(nullptr);
    // The name differs from the Root used in most of the texts, so a name taken over before the
    // failure would show.
    root.SetName(u"Before");
    try {
      ReadComponentText(root, FromUtf8(c.text));
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Line(), c.line) << ToUtf8(e.Message());
      EXPECT_NE(e.Message().find(u"Line " + IntToStr(c.line) + u":"), String::npos) << ToUtf8(e.Message());
    }
    // Objects already built are removed again. In the last case A is complete and B is under way
    // when the setter throws, and neither may remain.
    EXPECT_EQ(root.ComponentCount(), 0);
    EXPECT_EQ(root.ComponentState(), 0u);
    EXPECT_EQ(root.Name(), u"Before");
  }
}

TEST(FormFilesMalformed, NestingIsLimited) {
  FormTest::RegisterFormItem();
  auto nested = [](int32_t depth) {
    std::u16string text;
    // One line more than depth, because the first object is the root and sits at depth 0. None of
    // the objects has a name, which the reader allows.
    for (int32_t i = 0; i <= depth; ++i) text += u"object TFormItem\n";
    for (int32_t i = 0; i <= depth; ++i) text += u"end\n";
    return text;
  };
  TFormItem deepest(nullptr);
  ReadComponentText(deepest, nested(MaxFormNesting));
  // The root owns objects of all depths, so its count equals the number of nested levels.
  EXPECT_EQ(deepest.ComponentCount(), MaxFormNesting);

  TFormItem tooDeep(nullptr);
  try {
    ReadComponentText(tooDeep, nested(MaxFormNesting + 1));
    FAIL() << "no error";
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Line(), MaxFormNesting + 2);
  }
  EXPECT_EQ(tooDeep.ComponentCount(), 0);

  // A million opening lines: refused early, without deep recursion.
  std::u16string huge;
  for (int i = 0; i < 1000000; ++i) huge += u"object TFormItem\n";
  EXPECT_THROW(ReadComponentText(tooDeep, huge), EParserError);
}

TEST(FormFilesMalformed, CreateFromTextNeedsARegisteredClass) {
  EXPECT_THROW(CreateComponentFromText(u"object X: TNoSuchClass\nend\n", nullptr), EParserError);
  // The class is known here, so the object can be created before its property fails; the caller
  // gets the exception and no component.
  EXPECT_THROW(CreateComponentFromText(u"object X: TFormItem\n  Count = 'a'\nend\n", nullptr), EParserError);
}
