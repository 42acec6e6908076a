// Reading and writing the splitter in text form files, and its registration.
#include <gtest/gtest.h>

#include "SplitterLayout.h"
#include "controls/Forms.h"
#include "rtl/FormFiles.h"
#include "rtl/Published.h"

using namespace Controls;
using myElSplit3::TmyElButtonedSplitter;

namespace {

// A plain panel that form files can create; its published properties are
// those of every control.
class TTestPanel : public TWinControl {
public:
  using TWinControl::TWinControl;
  // Has to match the name used for registration and in the form text.
  Rtl::String ClassName() const override { return u"TTestPanel"; }
};

// The reader creates objects by class name, so this has to run before a form that mentions
// TTestPanel is read. SetUp repeats it for every test.
void RegisterTestPanel() {
  Rtl::RegisterComponentClass<TTestPanel>({.Name = u"TTestPanel", .Parent = u"TWinControl"});
}

class SplitterForm : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestPanel();
    InstallFormFileHooks();
  }

  // Two panels of heights 150 and 300 around a horizontal bar.
  static std::u16string Form(const char* topPanelExtra, const char* barExtra) {
    // The extra text goes in after the fixed properties of Upper and Bar, so each piece must
    // consist of whole lines ending in a line break. The heights fill the form exactly: 150 + 5 +
    // 300 = 455.
    std::string text =
        "object Form1: TForm\n"
        "  Width = 400\n"
        "  Height = 455\n"
        "  object Upper: TTestPanel\n"
        "    Height = 150\n"
        "    Align = alTop\n";
    text += topPanelExtra;
    // The bar names Lower before that object appears in the text, so loading also covers a
    // reference to a later object.
    text +=
        "  end\n"
        "  object Bar: TmyElButtonedSplitter\n"
        "    Top = 150\n"
        "    Height = 5\n"
        "    Align = alTop\n"
        "    ControlTopLeft = Upper\n"
        "    ControlBottomRight = Lower\n";
    text += barExtra;
    text +=
        "  end\n"
        "  object Lower: TTestPanel\n"
        "    Top = 155\n"
        "    Height = 300\n"
        "    Align = alBottom\n"
        "  end\n"
        "end\n";
    return Rtl::FromUtf8(text);
  }

  // Gives null when the component is missing or of another class, which is why the tests assert on
  // it before use.
  TmyElButtonedSplitter* Bar() { return dynamic_cast<TmyElButtonedSplitter*>(form.FindComponent(u"Bar")); }
  TControl* Panel(const char16_t* name) { return dynamic_cast<TControl*>(form.FindComponent(name)); }

  TForm form{nullptr};
};

}  // namespace

TEST_F(SplitterForm, LoadsNeighboursAndRemembersTheirSizes) {
  Rtl::ReadComponentText(form, Form("", "    MinSizeTopLeft = 30\n    ShowSnapButton = True\n"));
  TmyElButtonedSplitter* bar = Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Parent(), &form);
  EXPECT_EQ(bar->ControlTopLeft(), Panel(u"Upper"));
  EXPECT_EQ(bar->ControlBottomRight(), Panel(u"Lower"));
  EXPECT_EQ(bar->MinSizeTopLeft(), 30);
  EXPECT_TRUE(bar->ShowSnapButton());
  EXPECT_EQ(bar->Cursor(), crVSplit);
  // MinSizeTopLeft is 30 from the text and the other minimum keeps its default of 20.
  EXPECT_EQ(bar->SizeBeforeSnap(), 30) << "the larger of the two minima";
  EXPECT_FALSE(bar->SnappedLeft());

  // The lower panel's remembered extent is the one it had when loaded: a
  // press and release without moving gives it back.
  TControl* lower = Panel(u"Lower");
  lower->SetHeight(250);
  SplitterTest::Press(*bar, 30, 2);
  SplitterTest::Release(*bar, 30, 2);
  EXPECT_EQ(lower->Height(), 300);
  // With Lower back at 300 its top is 455 - 300 = 155, right below the bar's 150 + 5.
  EXPECT_EQ(bar->Top(), 150);
}

TEST_F(SplitterForm, AutoHideIsSettledOnceLoaded) {
  // Only Upper is hidden in the text. The bar's own Visible is not written, so its being hidden
  // must come from evaluating AutoHide during loading.
  Rtl::ReadComponentText(form, Form("    Visible = False\n", "    AutoHide = True\n"));
  TmyElButtonedSplitter* bar = Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->AutoHide());
  EXPECT_FALSE(bar->Visible());
  // Lower was visible all along, so showing Upper completes the pair and brings the bar back.
  Panel(u"Upper")->Show();
  EXPECT_TRUE(bar->Visible());
}

TEST_F(SplitterForm, NeighbourFreedAfterLoadingIsDropped) {
  Rtl::ReadComponentText(form, Form("", "    AutoHide = True\n"));
  TmyElButtonedSplitter* bar = Bar();
  ASSERT_NE(bar, nullptr);
  delete Panel(u"Upper");
  EXPECT_EQ(bar->ControlTopLeft(), nullptr);
  EXPECT_EQ(bar->ControlBottomRight(), Panel(u"Lower"));
  // Freeing a neighbour is not the same as hiding it: the bar stays visible even with AutoHide on.
  EXPECT_TRUE(bar->Visible());
}

TEST_F(SplitterForm, WritesAlignAlwaysAndTheSnapSidesBeforeShowSnapButton) {
  auto* bar = new TmyElButtonedSplitter(&form);
  bar->SetName(u"Bar");
  bar->SetParent(&form);
  // Nothing but the name and parent was set, so this shows which defaults are left out. Align is
  // written although alLeft is the value from construction.
  const std::u16string plain = Rtl::WriteComponentText(*bar);
  EXPECT_NE(plain.find(u"Align = alLeft"), std::u16string::npos);
  EXPECT_EQ(plain.find(u"Cursor"), std::u16string::npos) << "crHSplit is the default";
  EXPECT_EQ(plain.find(u"MinSizeTopLeft"), std::u16string::npos);
  EXPECT_EQ(plain.find(u"SnapButtonColor"), std::u16string::npos);

  // One side may still snap after this, which SetShowSnapButton needs in order to take effect.
  bar->SetSnapTopLeft(false);
  bar->SetShowSnapButton(true);
  bar->SetSnapButtonColor(Rtl::clYellow);
  const std::u16string text = Rtl::WriteComponentText(*bar);
  const size_t side = text.find(u"SnapTopLeft = False");
  const size_t show = text.find(u"ShowSnapButton = True");
  ASSERT_NE(side, std::u16string::npos);
  ASSERT_NE(show, std::u16string::npos);
  // ShowSnapButton does not hold while neither side may snap, so a reader that applies properties
  // in text order must meet the sides first.
  EXPECT_LT(side, show);

  TForm other(nullptr);
  // The written text is a complete object, so it is nested in a second form, where the copy can
  // reuse the name Bar without meeting the original.
  Rtl::ReadComponentText(other, u"object Form2: TForm\n" + text + u"end\n");
  auto* copy = dynamic_cast<TmyElButtonedSplitter*>(other.FindComponent(u"Bar"));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->SnapTopLeft());
  EXPECT_TRUE(copy->ShowSnapButton());
  EXPECT_EQ(copy->SnapButtonColor(), Rtl::clYellow);
}
