/*
 * Writes trees of components as form text and reads them back, comparing exact text in one
 * direction and live objects in the other. The fixture class supplies a property of each kind, and
 * its log shows when Loaded ran. Writing leaves out properties that equal their default or fail
 * their stored-test. Reading creates nested objects under the root, calls the nested-object hook,
 * sets references and then runs Loaded. Further tests cover files on disk and values the writer
 * must refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TempDir.h"
#include "rtl/FormFiles.h"
#include "rtl_form_fixture.h"

using namespace Rtl;
using FormTest::TFormItem;
using FormTest::TShape;

namespace {

class FormFiles : public ::testing::Test {
protected:
  // The log is global and outlives each test, so it is emptied here; otherwise entries from an
  // earlier test would show up in the comparison. Registration takes effect once, so repeating it
  // is harmless.
  void SetUp() override {
    FormTest::RegisterFormItem();
    FormTest::LoadedLog.clear();
  }
  // A hook may capture locals of the test body by reference. Clearing it here keeps later reads
  // from calling into a dead stack frame.
  void TearDown() override { SetNestedObjectHook(nullptr); }
};

// Gives null both when no component has that name and when the one found is not a TFormItem.
TFormItem* Child(TComponent& root, const char16_t* name) { return dynamic_cast<TFormItem*>(root.FindComponent(name)); }

}  // namespace

TEST_F(FormFiles, DefaultsAreNotWrittenAndStoredTestDecides) {
  TFormItem root(nullptr);
  root.SetName(u"Root");
  EXPECT_EQ(WriteComponentText(root), u"object Root: TFormItem\r\nend\r\n");

  // Hint now differs from its default, but ParentHint is still true, so the stored-test keeps it
  // out of the text.
  root.SetHint(u"ignored while ParentHint");
  EXPECT_EQ(WriteComponentText(root), u"object Root: TFormItem\r\nend\r\n");

  root.SetHint(u"");  // equal to its default, yet stored: the stored-test says so
  root.SetParentHint(false);
  EXPECT_EQ(WriteComponentText(root), u"object Root: TFormItem\r\n  ParentHint = False\r\n  Hint = ''\r\nend\r\n");
}

// Properties follow the order of registration, not the order of the setter calls below: Offset
// comes first although it is set last. Nested objects come after all properties of their
// container.
TEST_F(FormFiles, WritesPropertiesInClassOrderAndNestsOwnedComponents) {
  TFormItem root(nullptr);
  root.SetName(u"Root");
  auto* child = new TFormItem(&root);
  child->SetName(u"Child");
  root.SetHint(u"x");  // not stored
  root.SetPartner(child);
  root.SetColor(clRed);
  // Bits 0 and 2 give the value 5, written as the two names [opBold, opUnderline].
  root.SetOptions((1 << FormTest::opBold) | (1 << FormTest::opUnderline));
  root.SetShape(TShape::shTriangle);
  // A quote is doubled inside quotes. Line breaks and non-ASCII characters leave the quotes as
  // decimal codes: CR is #13, LF is #10 and U+00E9 is #233.
  root.SetCaption(u"It's\r\n\u00e9");
  root.SetLines({u"a", u"b'c"});
  root.SetOffset(-7);
  // 0x123456 has no colour name, so it is written in decimal as 1193046.
  child->SetColor(0x123456);
  child->SetRatio(2.0);
  child->SetActive(false);

  EXPECT_EQ(WriteComponentText(root),
            u"object Root: TFormItem\r\n"
            u"  Offset = -7\r\n"
            u"  Caption = 'It''s'#13#10#233\r\n"
            u"  Shape = shTriangle\r\n"
            u"  Options = [opBold, opUnderline]\r\n"
            u"  Color = clRed\r\n"
            u"  Lines.Strings = (\r\n"
            u"    'a'\r\n"
            u"    'b''c')\r\n"
            u"  Partner = Child\r\n"
            u"  object Child: TFormItem\r\n"
            u"    Active = False\r\n"
            u"    Ratio = 2.0\r\n"
            u"    Color = 1193046\r\n"
            u"  end\r\n"
            u"end\r\n");
}

TEST_F(FormFiles, RoundTripKeepsEveryValue) {
  TFormItem source(nullptr);
  source.SetName(u"Form1");
  auto* a = new TFormItem(&source);
  a->SetName(u"A");
  auto* b = new TFormItem(&source);
  b->SetName(u"B");
  // The default is 3, so zero must be written; leaving it out would bring back 3.
  source.SetCount(0);
  source.SetOffset(INT32_MIN);
  source.SetRatio(-0.1);
  source.SetCaption(String(u"tab\there, quote ' and \U0001F600 ") + char16_t(0xDC81));  // lone surrogate too
  source.SetShape(TShape::shSquare);
  source.SetOptions(7);
  source.SetColor(clBtnFace);
  // An empty line must survive as an item of its own, and a leading # inside quotes is plain text,
  // not a character code.
  source.SetLines({u"", u"#not a code", u"x"});
  source.SetPartner(b);
  // The three partners form a ring through the root: source to B, B to A, A to source. Reading
  // can't set them all in file order, since A and B are named before both exist.
  a->SetPartner(&source);  // a reference to the root
  a->SetColor(static_cast<TColor>(0xFF00FF7Fu));  // a system colour without a name
  b->SetPartner(a);
  b->SetParentHint(false);
  b->SetHint(u"hint");

  TFormItem copy(nullptr);
  ReadComponentText(copy, WriteComponentText(source));

  EXPECT_EQ(copy.Name(), u"Form1");
  ASSERT_EQ(copy.ComponentCount(), 2);
  TFormItem* ca = Child(copy, u"A");
  TFormItem* cb = Child(copy, u"B");
  ASSERT_TRUE(ca && cb);
  // Children keep their order, so A is still the first component.
  EXPECT_EQ(copy.Components(0), ca);
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.Offset(), INT32_MIN);
  EXPECT_EQ(copy.Ratio(), -0.1);
  EXPECT_EQ(copy.Caption(), source.Caption());
  EXPECT_EQ(copy.Shape(), TShape::shSquare);
  EXPECT_EQ(copy.Options(), 7);
  EXPECT_EQ(copy.Color(), clBtnFace);
  EXPECT_EQ(copy.Lines(), source.Lines());
  EXPECT_EQ(copy.Partner(), cb);
  EXPECT_EQ(ca->Partner(), &copy);
  EXPECT_EQ(ca->Color(), static_cast<TColor>(0xFF00FF7Fu));
  EXPECT_EQ(cb->Partner(), ca);
  EXPECT_EQ(cb->Hint(), u"hint");
  // Writing the copy again also catches differences in properties not compared one by one above.
  EXPECT_EQ(WriteComponentText(copy), WriteComponentText(source));
}

TEST_F(FormFiles, ReadsHandwrittenSyntax) {
  // Forms the writer does not produce but the reader accepts: bare LF line ends, hex numbers, a
  // property name in another case, an integer for a float, strings joined by a plus across lines,
  // and Lines without its .Strings suffix. Partner names an object that is defined further down.
  const char16_t* text =
      u"object Main: TFormItem\n"
      u"  Offset = $FF\n"
      u"  count = 12\n"
      u"  Ratio = 3\n"
      u"  Caption = 'first '#$41 +\r\n"
      u"    'second'#13#10\n"
      u"  Color = -16777201\n"
      u"  Options = []\n"
      u"  Lines = ('one' 'two' +\n"
      u"    ' halves'\n"
      u"    )\n"
      u"  Partner = Later\n"
      u"  object Later: TFormItem\n"
      u"    Color = $000000FF\n"
      u"    Partner = nil\n"
      u"  end\n"
      u"end\n";
  TFormItem root(nullptr);
  ReadComponentText(root, text);
  EXPECT_EQ(root.Offset(), 255);
  EXPECT_EQ(root.Count(), 12);
  EXPECT_EQ(root.Ratio(), 3.0);
  // 'first ' is followed by #$41, which is A, then the plus joins 'second' from the next line and
  // #13#10 adds the line break.
  EXPECT_EQ(root.Caption(), u"first Asecond\r\n");
  // -16777201 taken as 32 unsigned bits is 0xFF00000F, the value of clBtnFace.
  EXPECT_EQ(root.Color(), clBtnFace);
  // Strings side by side are separate items; only the plus joins, so three literals make two
  // lines.
  EXPECT_EQ(root.Lines(), (std::vector<String>{u"one", u"two halves"}));
  TFormItem* later = Child(root, u"Later");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(root.Partner(), later);
  EXPECT_EQ(later->Color(), clRed);
}

TEST_F(FormFiles, LoadingStateHookAndLoadedOrder) {
  std::vector<std::pair<String, String>> hooked;  // child, container
  // The hook runs while the child is still loading and already has its owner. It gets the direct
  // container as well, because ownership alone does not record the nesting.
  SetNestedObjectHook([&](TComponent& child, TComponent& container) {
    EXPECT_TRUE(child.IsLoading());
    EXPECT_EQ(child.Owner()->Name(), u"Root");
    hooked.emplace_back(child.Name(), container.Name());
  });
  const char16_t* text =
      u"object Root: TFormItem\n"
      u"  object Outer: TFormItem\n"
      u"    Partner = Inner\n"
      u"    object Inner: TFormItem\n"
      u"      Partner = Root\n"
      u"    end\n"
      u"  end\n"
      u"  object Last: TFormItem\n"
      u"  end\n"
      u"end\n";
  TFormItem root(nullptr);
  ReadComponentText(root, text);

  // Every nested object is owned by the root, whatever its depth.
  EXPECT_EQ(root.ComponentCount(), 3);
  EXPECT_EQ(hooked,
            (std::vector<std::pair<String, String>>{{u"Outer", u"Root"}, {u"Inner", u"Outer"}, {u"Last", u"Root"}}));
  // Loaded runs in file order, root first. Outer already sees Inner, which comes later in the
  // text, so references are resolved before the first Loaded call.
  EXPECT_EQ(FormTest::LoadedLog, (std::vector<std::string>{"Root loading", "Outer loading partner=Inner",
                                                          "Inner loading partner=Root", "Last loading"}));
  EXPECT_FALSE(root.IsLoading());
  // The loading flag must be gone from every nested object too, not just from the root.
  for (int32_t i = 0; i < root.ComponentCount(); ++i) EXPECT_EQ(root.Components(i)->ComponentState(), 0u);
}

// The keyword inherited looks up a component the root already owns and sets properties on it, so
// the count stays at 1 and the old pointer sees the new value.
TEST_F(FormFiles, InheritedObjectReusesTheOwnedComponent) {
  TFormItem root(nullptr);
  auto* existing = new TFormItem(&root);
  existing->SetName(u"Kept");
  ReadComponentText(root, u"object Root: TFormItem\n  inherited Kept: TFormItem\n    Count = 9\n  end\nend\n");
  EXPECT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(existing->Count(), 9);
}

TEST_F(FormFiles, CreatesRootFromRegistryAndReadsFiles) {
  QxTest::TempDir dir;
  TComponent owner(nullptr);
  // The file starts with the three-byte UTF-8 mark EF BB BF, and C3 A9 is U+00E9.
  String file =
      dir.Write("form.txt", "\xEF\xBB\xBFobject Made: TFormItem\r\n  Caption = '\xC3\xA9t\xC3\xA9'\r\nend\r\n");
  // The text reader is given the content after the mark, hence substr(3). ReadComponentFile below
  // gets the file as it is and must skip the mark itself.
  std::unique_ptr<TComponent> made = CreateComponentFromText(FromUtf8(QxTest::ReadAll(file).substr(3)), &owner);
  auto* item = dynamic_cast<TFormItem*>(made.get());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Owner(), &owner);
  EXPECT_EQ(item->Caption(), u"\u00e9t\u00e9");

  TFormItem fromFile(nullptr);
  ReadComponentFile(fromFile, file);
  EXPECT_EQ(fromFile.Name(), u"Made");
  EXPECT_EQ(fromFile.Caption(), u"\u00e9t\u00e9");

  String out = dir.File("out.txt");
  WriteComponentFile(fromFile, out);
  // Output has no byte order mark and stays pure ASCII, since U+00E9 goes out as #233.
  EXPECT_EQ(QxTest::ReadAll(out), "object Made: TFormItem\r\n  Caption = #233't'#233\r\nend\r\n");
  EXPECT_THROW(ReadComponentFile(fromFile, dir.File("missing.txt")), EFOpenError);
}

// Each case spoils one value of an otherwise writable root. Shape 9 lies past the three names, and
// bit 5 lies past the three set elements, which use bits 0 to 2. The stranger is not owned by the
// root, so its name could not be resolved on reading.
TEST_F(FormFiles, WriterRefusesWhatCouldNotBeReadBack) {
  TFormItem stranger(nullptr);
  stranger.SetName(u"Stranger");
  struct Case {
    const char* what;
    std::function<void(TFormItem&)> spoil;
  } cases[] = {
      {"reference outside the root", [&](TFormItem& r) { r.SetPartner(&stranger); }},
      {"name that is no identifier", [](TFormItem& r) { r.SetName(u"two words"); }},
      {"enumeration value without a name", [](TFormItem& r) { r.SetShape(static_cast<TShape>(9)); }},
      {"set element without a name", [](TFormItem& r) { r.SetOptions(1 << 5); }},
      {"infinite float", [](TFormItem& r) { r.SetRatio(HUGE_VAL); }},
  };
  for (const Case& c : cases) {
    // A fresh root for each case keeps one spoiled value from causing the next refusal.
    TFormItem root(nullptr);
    root.SetName(u"Root");
    c.spoil(root);
    EXPECT_THROW(WriteComponentText(root), Exception) << c.what;
  }
}
