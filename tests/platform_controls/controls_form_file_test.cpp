// Controls read from a text form file land on their containers and are
// laid out once loading is over.
#include <gtest/gtest.h>
#include "ControlTypesOutput.h"
#include "controls/Forms.h"
#include "rtl/FormFiles.h"
#include "rtl/Published.h"
#include "themed/ElPanel.h"

using namespace Controls;

namespace {

// Reads a form from text and checks that nested controls get the right parents, that layout waits
// until loading is over, and that the form can be written back. The panel class counts the align
// passes that run while it is still loading. Its class must be registered before the text is read,
// since the reader has only the class name to go by.
class TTestPanel : public Themed::TCustomElPanel {
public:
  using TCustomElPanel::TCustomElPanel;
  // Must match the name used at registration and in the form text; it is also the name looked for
  // in the written text.
  Rtl::String ClassName() const override { return u"TTestPanel"; }
  int AlignPassesWhileLoading = 0;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override {
    if (IsLoading()) ++AlignPassesWhileLoading;
    TCustomElPanel::AlignControls(AControl, Rect);
  }
};

void RegisterTestPanel() {
  Rtl::RegisterComponentClass<TTestPanel>({.Name = u"TTestPanel", .Parent = u"TCustomElPanel"});
}

TEST(FormFile, NestedControlsGetTheirParentAndAreAlignedAfterLoading) {
  RegisterTestPanel();
  TForm form(nullptr);
  Rtl::ReadComponentText(form,
                         u"object Form1: TForm\n"
                         u"  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
                         u"  Caption = 'Corpus'\n"
                         u"  object Outer: TTestPanel\n"
                         u"    Left = 0\n    Top = 0\n    Width = 10\n    Height = 10\n"
                         u"    Align = alClient\n"
                         u"    object Inner: TTestPanel\n"
                         u"      Left = 0\n      Top = 0\n      Width = 40\n      Height = 10\n"
                         u"      Align = alLeft\n"
                         u"    end\n"
                         u"  end\n"
                         u"end\n");
  auto* outer = dynamic_cast<TTestPanel*>(form.FindComponent(u"Outer"));
  auto* inner = dynamic_cast<TTestPanel*>(form.FindComponent(u"Inner"));
  ASSERT_TRUE(outer && inner);
  EXPECT_EQ(outer->Parent(), &form);
  EXPECT_EQ(inner->Parent(), outer);
  EXPECT_EQ(form.Caption(), u"Corpus");
  // The text gives Outer 10 by 10, so the full client size shows that alClient was applied after
  // loading.
  EXPECT_EQ(outer->BoundsRect(), Rect(0, 0, 300, 200));
  // Inside the panel's default raised bevel of one pixel.
  EXPECT_EQ(inner->BoundsRect(), Rect(1, 1, 41, 199));
  EXPECT_EQ(outer->AlignPassesWhileLoading, 0);

  const Rtl::String written = Rtl::WriteComponentText(form);
  EXPECT_NE(written.find(u"object Inner: TTestPanel"), Rtl::String::npos);
  const size_t align = written.find(u"Align = alLeft");
  ASSERT_NE(align, Rtl::String::npos);
  // Searching on from the next character finds no second match, so the property is written once,
  // for Inner alone.
  EXPECT_EQ(written.find(u"Align = alLeft", align + 1), Rtl::String::npos);
}

}  // namespace
