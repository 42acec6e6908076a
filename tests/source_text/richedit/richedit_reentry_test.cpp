// A host that calls the source-text rich edit back from inside its greying
// (OnFoundOne), its keyword highlighting (the progress callback) or its load
// (the load's yield): on the same control the call is refused with a busy
// error and the running operation colours the text as it would have; another
// control works meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SourceTextFixture.h"
#include "YieldHookScope.h"
#include "rtl/OperationGuard.h"
#include "rtl/StringList.h"

using QxTest::TTestableSourceTextRichEdit;
using Rtl::String;

namespace {

using TEdit = TTestableSourceTextRichEdit;
using TDoor = std::function<void()>;

// The running operation, with the host's way in.
enum class TOuter { Grey, Highlight, Load };

struct TEditReentry {
  const char* name;
  TOuter outer;
  std::function<void(TEdit&, const String& otherFile)> call;
  std::string refusal;
};
void PrintTo(const TEditReentry& row, std::ostream* os) { *os << row.name; }

void Highlight(TEdit& edit, const char16_t* word, const Mykpsmall::TProgressProc& progress) {
  Rtl::TStringList words;
  words.Add(word);
  edit.HighlightKWs(words, progress);
}

const auto kGrey = [](TEdit& e, const String&) { e.ColourMarkupGrey(nullptr); };
const auto kHighlight = [](TEdit& e, const String&) { Highlight(e, u"dog", nullptr); };
const auto kLoad = [](TEdit& e, const String& other) { e.LoadedASourceText(other, 0, nullptr); };

const std::vector<TEditReentry> kReentries = {
    {"GreyInGrey", TOuter::Grey, kGrey, "ColourMarkupGrey is already running on this component"},
    {"HighlightInGrey", TOuter::Grey, kHighlight,
     "HighlightKWs refused: ColourMarkupGrey is already running on this component"},
    {"LoadInGrey", TOuter::Grey, kLoad,
     "LoadedASourceText refused: ColourMarkupGrey is already running on this component"},
    {"MarkupChoiceInGrey", TOuter::Grey, [](TEdit& e, const String&) { e.SetWithOrWithoutMarkup(true); },
     "SetWithOrWithoutMarkup refused: ColourMarkupGrey is already running on this component"},
    {"HighlightInHighlight", TOuter::Highlight, kHighlight, "HighlightKWs is already running on this component"},
    {"GreyInHighlight", TOuter::Highlight, kGrey,
     "ColourMarkupGrey refused: HighlightKWs is already running on this component"},
    {"LoadInLoad", TOuter::Load, kLoad, "LoadedASourceText is already running on this component"},
    {"GreyInLoad", TOuter::Load, kGrey,
     "ColourMarkupGrey refused: LoadedASourceText is already running on this component"},
};

class SourceTextEditReentry : public ::testing::TestWithParam<TEditReentry> {
protected:
  // A control showing the text, as every operation here starts from.
  void Prepare(TEdit& edit) const { ASSERT_TRUE(edit.LoadedASourceText(text, 0, nullptr)); }
  // Runs the outer operation on `edit`, opening the door once from inside it.
  void Run(TOuter outer, TEdit& edit, const TDoor& door) const {
    switch (outer) {
      case TOuter::Grey: edit.ColourMarkupGrey([&](int32_t, int32_t) { door(); }); break;
      case TOuter::Highlight: Highlight(edit, u"cat", [&](int32_t) { door(); }); break;
      case TOuter::Load: {
        const QxTest::YieldHookScope hook(door);
        ASSERT_TRUE(edit.LoadedASourceText(text, 0, nullptr));
        break;
      }
    }
  }
  // What the outer operation leaves without any call from inside it.
  std::string Undisturbed(TOuter outer) const {
    TEdit fresh(nullptr);
    Prepare(fresh);
    Run(outer, fresh, [] {});
    return ColourMap(fresh);
  }
  static std::string ColourMap(const TEdit& edit) { return QxTest::ColourMapOf(edit); }

  std::string RunReentering(TEdit& edit, TEdit& target) {
    bool called = false;
    std::string refusal = "no refusal";
    Run(GetParam().outer, edit, [&] {
      if (called) return;
      called = true;
      try {
        GetParam().call(target, otherText);
      } catch (const Rtl::EComponentBusy& e) {
        refusal = Rtl::ToUtf8(e.Message());
      }
    });
    EXPECT_TRUE(called);
    return refusal;
  }

  QxTest::TempDir dir;
  String text = dir.Write("text.txt", "<a> cat <b> dog\r\ncat dog <c>");
  String otherText = dir.Write("other.txt", "dog <x> cat");
};

TEST_P(SourceTextEditReentry, SameControlIsRefusedAndTheOperationColoursAsAlone) {
  TEdit edit(nullptr);
  Prepare(edit);
  EXPECT_EQ(RunReentering(edit, edit), GetParam().refusal);
  EXPECT_EQ(ColourMap(edit), Undisturbed(GetParam().outer));
  TEdit shown(nullptr);
  Prepare(shown);
  EXPECT_EQ(edit.Text(), shown.Text());
  EXPECT_TRUE(edit.Redrawing());
}

TEST_P(SourceTextEditReentry, AnotherControlWorksMeanwhile) {
  TEdit edit(nullptr), other(nullptr);
  Prepare(edit);
  Prepare(other);
  EXPECT_EQ(RunReentering(edit, other), "no refusal");
  EXPECT_EQ(ColourMap(edit), Undisturbed(GetParam().outer));
  // The other control did what it was asked, as a control on its own does.
  TEdit alone(nullptr);
  Prepare(alone);
  GetParam().call(alone, otherText);
  EXPECT_EQ(ColourMap(other), ColourMap(alone));
  EXPECT_EQ(other.Text(), alone.Text());
}

// Replacing the text is the control's own (not refused); the search then
// works on its copy and colours only what the control still holds.
TEST(SourceTextEditReentryText, ReplacedFromInsideGreyingOrHighlightingLeavesTheNewText) {
  TEdit edit(nullptr);
  edit.SetText(u"<a> cat <b> dog <c> cat");
  edit.ColourMarkupGrey([&](int32_t, int32_t) { edit.SetText(u"x"); });
  EXPECT_EQ(Rtl::ToUtf8(edit.Text()), "x");
  edit.SetText(u"<a> cat <b> dog <c> cat");
  Highlight(edit, u"cat", [&](int32_t) { edit.Clear(); });
  EXPECT_EQ(edit.CharCount(), 0);
  EXPECT_TRUE(edit.Redrawing());
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceTextEditReentry, ::testing::ValuesIn(kReentries),
                         [](const ::testing::TestParamInfo<TEditReentry>& row) { return std::string(row.param.name); });

}  // namespace
