// Geometry, align layout and messages of controls with no window system.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <memory>
#include "ControlTypesOutput.h"
#include "controls/Controls.h"
#include "controls/Forms.h"
#include "rtl/Exception.h"

using namespace Controls;

namespace {

// Counts the layout passes the align machinery runs.
class TCountingParent : public TWinControl {
public:
  using TWinControl::TWinControl;
  int Passes = 0;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override {
    ++Passes;
    TWinControl::AlignControls(AControl, Rect);
  }
};

struct TChildSpec {
  TAlign Align;
  TRect Start;  // bounds before layout
  bool Visible;
  int32_t MinWidth;
  TRect Expected;
};

struct TLayoutCase {
  const char* Name;
  std::vector<TChildSpec> Children;
};

void PrintTo(const TLayoutCase& c, std::ostream* os) { *os << c.Name; }

class AlignLayout : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(AlignLayout, PlacesChildrenInAlignOrderThenChildOrder) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  std::vector<TControl*> children;
  for (const TChildSpec& s : GetParam().Children) {
    auto* c = new TWinControl(&form);
    c->SetBoundsRect(s.Start);
    c->Constraints().SetMinWidth(s.MinWidth);
    c->SetVisible(s.Visible);
    c->SetAlign(s.Align);
    c->SetParent(&form);
    children.push_back(c);
  }
  form.Realign();
  for (size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(children[i]->BoundsRect(), GetParam().Children[i].Expected);
  }
  EXPECT_FALSE(QCoreApplication::instance());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignLayout,
    ::testing::Values(
        // Client first in child order still takes only what the others leave.
        TLayoutCase{"all_kinds",
                    {{alClient, Bounds(5, 5, 1, 1), true, 0, Rect(30, 20, 160, 90)},
                     {alTop, Bounds(0, 50, 10, 20), true, 0, Rect(0, 0, 200, 20)},
                     {alBottom, Bounds(0, 0, 10, 10), true, 0, Rect(0, 90, 200, 100)},
                     {alLeft, Bounds(0, 0, 30, 10), true, 0, Rect(0, 20, 30, 90)},
                     {alRight, Bounds(0, 0, 40, 10), true, 0, Rect(160, 20, 200, 90)}}},
        // Two left-aligned children stack in child order; a hidden one takes no room.
        TLayoutCase{"stacking_and_hidden",
                    {{alLeft, Bounds(90, 0, 50, 10), true, 0, Rect(0, 0, 50, 100)},
                     {alLeft, Bounds(0, 0, 70, 10), false, 0, Bounds(0, 0, 70, 10)},
                     {alLeft, Bounds(0, 0, 5, 10), true, 0, Rect(50, 0, 55, 100)},
                     {alNone, Bounds(7, 8, 9, 10), true, 0, Bounds(7, 8, 9, 10)},
                     {alClient, Bounds(0, 0, 1, 1), true, 0, Rect(55, 0, 200, 100)}}},
        // No room left: the client child is squeezed to zero, never negative;
        // a minimum width is kept even when it overflows the parent.
        TLayoutCase{"overflow",
                    {{alLeft, Bounds(0, 0, 150, 10), true, 0, Rect(0, 0, 150, 100)},
                     {alRight, Bounds(0, 0, 20, 10), true, 80, Rect(120, 0, 200, 100)},
                     {alClient, Bounds(0, 0, 1, 1), true, 0, Rect(150, 0, 150, 100)}}}),
    [](const auto& param_info) { return std::string(param_info.param.Name); });

TEST(AlignNesting, RealignsOnceAtTheOutermostEnableAlign) {
  TCountingParent parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  TWinControl a(nullptr), b(nullptr);
  a.SetParent(&parent);
  b.SetParent(&parent);
  parent.Passes = 0;

  parent.DisableAlign();
  parent.DisableAlign();
  a.SetAlign(alTop);
  a.SetHeight(30);
  b.SetAlign(alClient);
  parent.EnableAlign();
  EXPECT_EQ(parent.Passes, 0);
  EXPECT_EQ(b.BoundsRect(), Bounds(0, 0, 0, 0));
  parent.EnableAlign();
  EXPECT_EQ(parent.Passes, 1);
  EXPECT_EQ(a.BoundsRect(), Rect(0, 0, 100, 30));
  EXPECT_EQ(b.BoundsRect(), Rect(0, 30, 100, 100));

  // Nothing requested meanwhile: no pass at all.
  parent.DisableAlign();
  parent.EnableAlign();
  EXPECT_EQ(parent.Passes, 1);
  // The children moved by a pass do not start another one.
  parent.SetWidth(120);
  EXPECT_EQ(parent.Passes, 2);
  EXPECT_EQ(b.Width(), 120);
}

// Records the messages a control handles.
class TRecorder : public TWinControl {
public:
  using TWinControl::TWinControl;
  std::vector<uint32_t> Messages;
  std::vector<bool> VisibleAtNotice;
  void WndProc(TMessage& m) override {
    Messages.push_back(m.Msg);
    if (m.Msg == CM_VISIBLECHANGED) VisibleAtNotice.push_back(Visible());
    TWinControl::WndProc(m);
  }
};

TEST(ControlMessages, SizeAndVisibilityChangesAreSentWithoutAWindow) {
  TRecorder c(nullptr);
  int resized = 0;
  c.OnResize = [&](Rtl::TObject* sender) {
    EXPECT_EQ(sender, &c);
    ++resized;
  };
  c.SetBounds(1, 2, 30, 40);
  c.SetLeft(5);  // a move is no size change
  c.SetBounds(5, 2, 30, 40);
  c.SetHeight(41);
  c.Hide();
  c.Hide();
  c.Show();
  EXPECT_EQ(c.Messages, (std::vector<uint32_t>{WM_SIZE, WM_SIZE, CM_VISIBLECHANGED, CM_VISIBLECHANGED}));
  EXPECT_EQ(c.VisibleAtNotice, (std::vector<bool>{false, true}));
  EXPECT_EQ(resized, 2);
  EXPECT_FALSE(c.HandleAllocated());
}

TEST(ControlMessages, ConstraintsApplyToEverySizeChange) {
  TWinControl c(nullptr);
  c.Constraints().SetMinWidth(10);
  c.Constraints().SetMinHeight(5);
  c.SetBounds(0, 0, 3, 2);
  EXPECT_EQ(c.Width(), 10);
  EXPECT_EQ(c.Height(), 5);
  c.Constraints().SetMinWidth(15);
  EXPECT_EQ(c.Width(), 15);
  c.Constraints().SetMaxWidth(20);
  c.SetWidth(50);
  EXPECT_EQ(c.Width(), 20);
}

TEST(ControlTree, ChildOrderParentChangesAndDestruction) {
  TForm form(nullptr);
  auto* a = new TWinControl(&form);
  auto* b = new TWinControl(&form);
  auto* inner = new TWinControl(&form);
  a->SetParent(&form);
  b->SetParent(&form);
  inner->SetParent(a);
  EXPECT_EQ(form.ControlCount(), 2);
  EXPECT_EQ(form.Controls(0), a);
  EXPECT_EQ(form.Controls(1), b);
  EXPECT_TRUE(form.ContainsControl(inner));
  // A control cannot become a child of its own descendant.
  a->SetParent(inner);
  EXPECT_EQ(a->Parent(), &form);
  a->BringToFront();
  EXPECT_EQ(form.Controls(1), a);
  b->SetParent(a);
  EXPECT_EQ(form.ControlCount(), 1);
  EXPECT_EQ(a->Controls(1), b);
  delete b;
  EXPECT_EQ(a->ControlCount(), 1);
  // Freeing a parent detaches its children; their owner frees them.
  delete a;
  EXPECT_EQ(form.ControlCount(), 0);
  EXPECT_EQ(inner->Parent(), nullptr);
}

TEST(ControlState, DesignModeCaptionAndWindowNeedsAnApplication) {
  TForm owner(nullptr);
  auto* c = new TWinControl(&owner);
  c->SetName(u"Panel1");
  EXPECT_EQ(c->Caption(), u"Panel1");
  c->SetName(u"Panel2");
  EXPECT_EQ(c->Caption(), u"Panel2");
  owner.SetDesigning(true);
  EXPECT_TRUE(c->IsDesigning());
  EXPECT_THROW(c->HandleNeeded(), Rtl::Exception);
  EXPECT_FALSE(c->HandleAllocated());
  // Repaint requests without a window are harmless.
  c->Invalidate();
  c->Repaint();
}

TEST(ColorToRGB, PlainColoursPassAndSystemColoursUseClassicValuesWithoutAnApplication) {
  EXPECT_EQ(ColorToRGB(Rtl::clRed), Rtl::clRed);
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
  EXPECT_EQ(ColorToRGB(Rtl::clWindow), Rtl::clWhite);
  EXPECT_EQ(ColorToRGB(Rtl::clBtnFace), Rtl::RGB(212, 208, 200));
  EXPECT_EQ(ColorToRGB(Rtl::clBtnShadow), Rtl::RGB(128, 128, 128));
  EXPECT_EQ(ColorToRGB(Rtl::clHighlight), Rtl::RGB(10, 36, 106));
  EXPECT_EQ(ColorToRGB(Rtl::clInfoBk), Rtl::RGB(255, 255, 225));
}

TEST(Capture, TakingItAwayCancelsThePreviousHolder) {
  TRecorder a(nullptr), b(nullptr);
  SetCapture(&a);
  EXPECT_TRUE(a.MouseCapture());
  SetCapture(&b);
  EXPECT_EQ(GetCapture(), &b);
  EXPECT_EQ(a.Messages, std::vector<uint32_t>{WM_CANCELMODE});
  // Giving it back yourself is no cancellation.
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(b.Messages.empty());
  // Hiding the holder cancels what it was doing.
  SetCapture(&b);
  b.Hide();
  EXPECT_EQ(b.Messages.front(), WM_CANCELMODE);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(InvertingDC, DrawingTwiceRemovesThePreviewOverTheParent) {
  TForm form(nullptr);
  TWinControl bar(nullptr);
  bar.SetBounds(50, 10, 5, 80);
  bar.SetParent(&form);
  {
    TInvertingDC dc(bar);
    dc.PatInvert(-10, 0, 1, 80);  // left of the bar: over the parent
    EXPECT_EQ(InvertedArea(form), std::vector<TRect>{Bounds(40, 10, 1, 80)});
    dc.PatInvert(-10, 0, 1, 80);
    EXPECT_TRUE(InvertedArea(form).empty());
    dc.PatInvert(0, 0, 5, 80);
  }
  EXPECT_TRUE(InvertedArea(form).empty());
}

}  // namespace
