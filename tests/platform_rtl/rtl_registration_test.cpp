/*
 * Registers a small probe component and checks what the registry then reports: class description,
 * palette entry and property list. Properties are also read through their getters and sent through
 * form text. The registry is shared by the whole process and each test registers the probe again,
 * so the tests rely on repeated registration changing nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rtl/FormFiles.h"
#include "rtl/Published.h"
#include "rtl/StringList.h"

using namespace Rtl;

namespace {

class TProbe : public TComponent {
public:
  using TComponent::TComponent;
  String ClassName() const override { return u"TProbe"; }
  int32_t Count() const { return FCount; }
  void SetCount(int32_t v) { FCount = v; }
  char16_t Quote() const { return FQuote; }
  void SetQuote(char16_t v) { FQuote = v; }
  bool Busy() const { return true; }
  uint16_t Level() const { return 9; }
  String Label() const { return u"probe"; }
  // The const overload serves the registered getter, and the other lets a test fill the list.
  const TStringList& Names() const { return FNames; }
  TStringList& Names() { return FNames; }

private:
  int32_t FCount = 3;
  // Registered without a default, so even this initial value is written to form text.
  char16_t FQuote = u'<';
  TStringList FNames;
};

void RegisterProbe() {
  RegisterComponentClass<TProbe>(
      {.Name = u"TProbe", .Parent = u"TComponent", .PalettePage = u"Samples", .PaletteImage = "/* XPM */"},
      [](TPropertyBuilder<TProbe>& b) {
        // Count has the default 3 and is left out while it holds that value. Quote is given
        // nullopt and so has no default to compare with. Names needs a lambda because its getter
        // is overloaded, and the lambda states the return type to hand out a reference, not a
        // copy.
        b.Int<int32_t>("Count", &TProbe::Count, &TProbe::SetCount, 3)
            .Char("Quote", &TProbe::Quote, &TProbe::SetQuote, std::nullopt)
            .ReadOnly("Busy", &TProbe::Busy)
            .ReadOnly("Level", &TProbe::Level)
            .ReadOnly("Label", &TProbe::Label)
            .ReadOnly("Names", [](const TProbe& p) -> const TStrings& { return p.Names(); });
      });
}

// Counts matches instead of just looking for one, so a class listed twice is noticed.
int PaletteEntriesOf(StringView name) {
  const auto entries = PaletteEntries();
  return static_cast<int>(
      std::count_if(entries.begin(), entries.end(), [&](const TPaletteEntry& e) { return e.ClassName == name; }));
}

}  // namespace

TEST(RegisterComponentClass, DescribesTheClassOnceAndKeepsTheFirstDescription) {
  RegisterProbe();
  const TClassInfo* info = FindClassInfo(u"TProbe");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->ParentClassName, u"TComponent");
  EXPECT_EQ(std::string(info->PaletteBitmap.begin(), info->PaletteBitmap.end()), "/* XPM */");
  EXPECT_EQ(PalettePageOf(u"TProbe"), std::optional<String>(u"Samples"));
  ASSERT_TRUE(info->Create);
  std::unique_ptr<TComponent> made(info->Create(nullptr));
  EXPECT_NE(dynamic_cast<TProbe*>(made.get()), nullptr);

  // Holds pointers, so the later comparison checks that the property records have kept their
  // addresses, not merely equal contents.
  const std::vector<const TPropInfo*> props = GetPropList(u"TProbe");
  RegisterProbe();
  // Same name with another parent and page: the whole call must be ignored, not merged into the
  // first description.
  RegisterComponentClass<TProbe>({.Name = u"TProbe", .Parent = u"TControl", .PalettePage = u"Other"});
  EXPECT_EQ(FindClassInfo(u"TProbe"), info);
  EXPECT_EQ(GetPropList(u"TProbe"), props);
  EXPECT_EQ(info->ParentClassName, u"TComponent");
  EXPECT_EQ(PalettePageOf(u"TProbe"), std::optional<String>(u"Samples"));
  EXPECT_EQ(PaletteEntriesOf(u"TProbe"), 1);

  // A base class: its descendants inherit its properties, forms never make one.
  RegisterComponentClass<TProbe>({.Name = u"TProbeBase", .Parent = u"TComponent", .Abstract = true});
  ASSERT_NE(FindClassInfo(u"TProbeBase"), nullptr);
  // An abstract class is registered without a factory, and it gets no palette page.
  EXPECT_FALSE(FindClassInfo(u"TProbeBase")->Create);
  EXPECT_FALSE(PalettePageOf(u"TProbeBase").has_value());
}

TEST(PropertyBuilder, ReadOnlyPropertiesTakeTheirKindFromTheGetterAndAreNeverStored) {
  RegisterProbe();
  TProbe probe(nullptr);
  probe.Names().Add(u"chunk 1 of 2.tmp");
  // Expected kinds follow the getter's return type: the uint16_t of Level becomes Integer with an
  // int64_t value, and the TStrings reference becomes a vector of strings.
  const struct {
    const char* Name;
    TPropKind Kind;
    TPropValue Value;
  } cases[] = {
      {"Busy", TPropKind::Boolean, TPropValue(true)},
      {"Level", TPropKind::Integer, TPropValue(int64_t{9})},
      {"Label", TPropKind::String, TPropValue(String(u"probe"))},
      {"Names", TPropKind::Strings, TPropValue(std::vector<String>{u"chunk 1 of 2.tmp"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPropInfo* p = FindPropInfo(u"TProbe", c.Name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Kind, c.Kind);
    EXPECT_EQ(p->Get(probe), c.Value);
    // No setter means there is nothing to read a stored value back into, so IsStored must be false
    // whatever the getter returns.
    EXPECT_FALSE(p->Set);
    EXPECT_FALSE(p->IsStored(probe));
  }
  probe.SetName(u"Probe1");
  // Count equals its default and the four read-only properties are never stored, which leaves
  // Quote alone.
  EXPECT_EQ(WriteComponentText(probe), u"object Probe1: TProbe\r\n  Quote = '<'\r\nend\r\n");
}

TEST(PropertyBuilder, ACharacterTravelsAsAOneCharacterString) {
  RegisterProbe();
  TProbe probe(nullptr);
  ReadComponentText(probe, u"object Probe1: TProbe\r\n  Quote = '['\r\nend\r\n");
  EXPECT_EQ(probe.Quote(), u'[');
  // An empty string names no character: the one there stays.
  ReadComponentText(probe, u"object Probe1: TProbe\r\n  Quote = ''\r\nend\r\n");
  EXPECT_EQ(probe.Quote(), u'[');
  // A character outside ASCII has to come through the writer and the reader as one character as
  // well.
  probe.SetQuote(u'\u00ab');
  TProbe copy(nullptr);
  ReadComponentText(copy, WriteComponentText(probe));
  EXPECT_EQ(copy.Quote(), u'\u00ab');
}
