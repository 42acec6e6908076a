// Every class the libraries register, against one table.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ColourListBox.h"
#include "MyElMemo.h"
#include "MyFileHandling.h"
#include "RichEditWithLinksU.h"
#include "RicheditSourceTextU.h"
#include "file_chunker.h"
#include "file_comparer.h"
#include "myELFilterComboBoxU.h"
#include "myElSplit3.h"
#include "rtl/Published.h"

namespace {

using Rtl::String;

// One expected row of the class registry. Name and Parent are compared as exact text, and
// Published must match in wording, order and parentheses, so a property that is added, moved or
// given another default may need its row edited too.
struct TRegisteredClass {
  const char16_t* Name;
  const char16_t* Parent;
  const char16_t* Page;  // nullptr: not on the palette
  // Independent of Page: TSourceTextRichEdit and TRichEditWithLinks sit on a palette page without
  // an image.
  bool HasImage;
  // True when the registry holds a factory for the class. Base classes such as TControl have none,
  // so their Published text never carries parentheses.
  bool Creatable;
  void (*Register)();  // the unit's registration procedure, where it has one
  // Own published properties in designer order; where the class can be made,
  // "(P)" marks one that a new component of it does not store.
  const char* Published;
};

// The platform's base classes first, then the components.
const TRegisteredClass kClasses[] = {
    {u"TControl", u"TComponent", nullptr, false, false, nullptr, "Left Top Width Height Align Visible Enabled"},
    {u"TWinControl", u"TControl", nullptr, false, false, nullptr, ""},
    {u"TCustomControl", u"TWinControl", nullptr, false, false, nullptr, ""},
    {u"TCustomForm", u"TWinControl", nullptr, false, false, nullptr, ""},
    {u"TForm", u"TCustomForm", nullptr, false, true, nullptr, "(Caption) (Color)"},
    {u"TCustomListBox", u"TWinControl", nullptr, false, false, nullptr, "ItemHeight BorderStyle Color"},
    {u"TRichEdit", u"TWinControl", nullptr, false, true, nullptr, "(ReadOnly) (ScrollBars)"},
    {u"TCustomElPanel", u"TCustomControl", nullptr, false, false, nullptr, ""},
    {u"TElMemo", u"TWinControl", nullptr, false, true, nullptr, "(ReadOnly) (WantReturns) (WordWrap) (Color) (Lines)"},
    {u"TElComboBox", u"TWinControl", nullptr, false, true, nullptr, "(Style) (UseHistory)"},

    {u"TFileAndDirIterator", u"TComponent", u"Samples", true, true, &MyFileHandling::Register,
     "AcceptHiddenFiles AcceptSystemFiles SortOrder ExcludedExtensions ExcludedFoldersMask Favourites HeadDir "
     "IncludeSubFolders ReadZipfiles (ProcessingFiles) FileMask DirMask ZipMask TreatZipsLikeAnyOtherFile"},
    {u"TFileChunker", u"TComponent", u"Samples", true, true, &file_chunker::Register,
     "ZipToo WaitForNewDisk DeleteAfterRestore Sourcename ChunkSize DirCreating RestoredName DirRestoring "
     "FirstFileInSet DirWorking (ChunkerFilenames) (PackLevel) (RecoveryChunks)"},
    {u"TFileComparer", u"TComponent", u"Samples", true, true, &file_comparer::Register,
     "(File1) (File2) SilentComparison (AttributesMatch) (DatesMatch) (SizesMatch) (ContentsMatch)"},
    {u"TSourceTextRichEdit", u"TRichEdit", u"Samples", false, true, &RicheditSourceTextU::Register,
     "MarkupOn MarkupOff MarkupSpan WithoutMarkup CorTextoDefault CorTextoFundoDefault CorTextoKW CorTextoFundoKW "
     "EstiloTextoDefault EstiloTextoKW"},
    {u"TRichEditWithLinks", u"TRichEdit", u"Samples", false, true, &RichEditWithLinksU::Register, "(PrintHeader)"},
    {u"TmyElButtonedSplitter", u"TCustomElPanel", u"Samples", true, true, &myElSplit3::Register,
     "(Cursor) (ControlTopLeft) (ControlBottomRight) (MinSizeTopLeft) (MinSizeBottomRight) (AutoSnap) (AutoHide) "
     "(SnapTopLeft) (SnapBottomRight) (ShowSnapButton) (SnapOnly) (InvertSnapButtons) (ResizeStyle) "
     "(SnapButtonCursor) (SnapButtonColor) (SnapButtonDotColor) (SnapButtonArrowColor)"},
    {u"TMyElMemo", u"TElMemo", u"Samples", true, true, &MyElMemo::Register, ""},
    {u"TmyELFilterCombo", u"TWinControl", u"Samples", true, true, &myELFilterComboBoxU::Register, "(Color) (Filter)"},
    {u"TColourListBox", u"TCustomListBox", u"Samples", true, true, &ColourListBox::Register,
     "_IsForeground _ShowCustomText _CustomText"},
};

std::string U8(const String& s) { return Rtl::ToUtf8(s); }

// The Published column of a registered class, read from the registry and,
// where the class can be made, from a new component of it.
std::string PublishedColumn(const Rtl::TClassInfo& info) {
  // Created with a null owner, so the unique_ptr alone frees it. Without a factory it stays null
  // and every property is written plain.
  std::unique_ptr<Rtl::TComponent> made(info.Create ? info.Create(nullptr) : nullptr);
  std::string out;
  for (const Rtl::TPropInfo& p : info.Properties) {
    if (!out.empty()) out += ' ';
    // IsStored is asked of an untouched component, so the parentheses reflect its initial state.
    // For TFileComparer this gives "(File1) (File2) SilentComparison" and so on: only
    // SilentComparison would be stored from a new one.
    out += made && !p.IsStored(*made) ? "(" + p.Name + ")" : p.Name;
  }
  return out;
}

int PaletteEntriesOf(const String& name) {
  // Kept in a local so that begin and end below belong to the same container.
  const auto entries = Rtl::PaletteEntries();
  // Counts the entries instead of stopping at the first, because a class put on the palette twice
  // would otherwise go unnoticed.
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [&](const Rtl::TPaletteEntry& e) { return Rtl::SameText(e.ClassName, name); }));
}

class RegisteredClass : public ::testing::TestWithParam<TRegisteredClass> {};

TEST_P(RegisteredClass, MatchesItsRow) {
  const TRegisteredClass& row = GetParam();
  const Rtl::TClassInfo* info = Rtl::FindClassInfo(row.Name);
  // Fatal, since everything after it dereferences info.
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(U8(info->ParentClassName), U8(row.Parent));
  // Every parent is registered, so a class publishes all it inherits.
  if (info->ParentClassName != u"TComponent") {
    // TComponent is exempt because it has no row here, and the registry must hold exactly the
    // table's rows.
    EXPECT_NE(Rtl::FindClassInfo(info->ParentClassName), nullptr);
  }

  // A class off the palette must give no value at all, which is not the same as a page with an
  // empty name.
  EXPECT_EQ(Rtl::PalettePageOf(row.Name), row.Page ? std::optional<String>(row.Page) : std::nullopt);

  // Fatal on a mismatch, so the image checks below run only when there are bytes to decode.
  ASSERT_EQ(!info->PaletteBitmap.empty(), row.HasImage);
  if (row.HasImage) {
    // An XPM whose image is named after the class in capitals.
    const std::string text(info->PaletteBitmap.begin(), info->PaletteBitmap.end());
    // For TFileChunker the text looked for is "*TFILECHUNKER[]", the array declaration in XPM
    // source. An image copied from another class without renaming its array fails here.
    EXPECT_NE(text.find("*" + U8(Rtl::UpperCase(row.Name)) + "[]"), std::string::npos);
    QImage image;
    // Naming the format makes Qt decode the bytes as XPM instead of detecting some other image
    // type.
    ASSERT_TRUE(image.loadFromData(info->PaletteBitmap.data(), static_cast<int>(info->PaletteBitmap.size()), "XPM"));
    EXPECT_EQ(image.size(), QSize(24, 24));
  }

  ASSERT_EQ(static_cast<bool>(info->Create), row.Creatable);
  if (row.Creatable) {
    std::unique_ptr<Rtl::TComponent> made(info->Create(nullptr));
    // Asks the object itself for its class name, which catches a factory that makes a parent or a
    // neighbouring class.
    EXPECT_EQ(U8(made->ClassName()), U8(row.Name));
  }

  EXPECT_EQ(PublishedColumn(*info), row.Published);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique; the class names in the table meet both rules.
std::string RowName(const ::testing::TestParamInfo<TRegisteredClass>& p) { return U8(p.param.Name); }

INSTANTIATE_TEST_SUITE_P(Table, RegisteredClass, ::testing::ValuesIn(kClasses), RowName);

// Finds registered classes that have no row, which the parameterized test can't see because it
// starts from the table. Sorting makes registration order irrelevant, while a name listed twice on
// one side still fails.
TEST(RegisteredClasses, AreExactlyTheTablesRows) {
  std::vector<std::string> registered;
  for (const String& name : Rtl::RegisteredClassNames()) registered.push_back(U8(name));
  std::vector<std::string> table;
  for (const TRegisteredClass& row : kClasses) table.push_back(U8(row.Name));
  std::sort(registered.begin(), registered.end());
  std::sort(table.begin(), table.end());
  EXPECT_EQ(registered, table);
}

TEST(RegisteredClasses, RegisteringAgainChangesNothing) {
  for (const TRegisteredClass& row : kClasses) {
    if (!row.Register) continue;  // the platform's classes register once, when it loads
    // One loop covers many classes, so the trace tells which one a failure belongs to.
    SCOPED_TRACE(U8(row.Name));
    const Rtl::TClassInfo* info = Rtl::FindClassInfo(row.Name);
    // Holds the addresses of the property descriptions, so the comparison after registering again
    // fails if they were rebuilt, even with equal content.
    const std::vector<const Rtl::TPropInfo*> props = Rtl::GetPropList(row.Name);
    row.Register();
    row.Register();
    // Descriptions handed out before stay the ones in use.
    EXPECT_EQ(Rtl::FindClassInfo(row.Name), info);
    EXPECT_EQ(Rtl::GetPropList(row.Name), props);
    // Expects exactly one entry, so a row with a Register procedure must also have a palette page,
    // as all such rows now do.
    EXPECT_EQ(PaletteEntriesOf(row.Name), 1);
  }
}

}  // namespace
