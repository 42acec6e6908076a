// Construction, neighbours and their lifetime, auto-hide, the cursor that
// follows the alignment, and the size changes of a snapped bar.
#include <gtest/gtest.h>

#include "SplitterLayout.h"
#include "controls/Forms.h"

using namespace Controls;
using myElSplit3::TmyElButtonedSplitter;
using SplitterTest::MakeLayout;
using SplitterTest::TFixedParent;

TEST(SplitterLayout, ConstructionDefaults) {
  // No owner, parent or loading is involved, so every value below comes from the constructor.
  TmyElButtonedSplitter bar(nullptr);
  EXPECT_EQ(bar.MinSizeTopLeft(), 20);
  EXPECT_EQ(bar.MinSizeBottomRight(), 20);
  EXPECT_EQ(bar.SizeBeforeSnap(), 20);
  EXPECT_FALSE(bar.AutoSnap());
  EXPECT_FALSE(bar.AutoHide());
  EXPECT_FALSE(bar.ShowSnapButton());
  EXPECT_FALSE(bar.SnapOnly());
  EXPECT_FALSE(bar.InvertSnapButtons());
  EXPECT_TRUE(bar.SnapTopLeft());
  EXPECT_TRUE(bar.SnapBottomRight());
  EXPECT_FALSE(bar.SnappedLeft());
  EXPECT_FALSE(bar.SnappedRight());
  EXPECT_EQ(bar.ResizeStyle(), myElSplit3::ersLine);
  // The mask checks that none of the three style flags is set.
  EXPECT_EQ(bar.ControlStyle() & (csAcceptsControls | csCaptureMouse | csSetCaption), 0u);
  EXPECT_EQ(bar.Align(), alLeft);
  EXPECT_EQ(bar.Width(), 5);
  EXPECT_EQ(bar.Cursor(), crHSplit);
  EXPECT_EQ(bar.SnapButtonCursor(), crDefault);
  EXPECT_EQ(bar.SnapButtonColor(), static_cast<TColor>(0xFF000014u));
  EXPECT_EQ(bar.SnapButtonDotColor(), static_cast<TColor>(0xFF000010u));
  EXPECT_EQ(bar.SnapButtonArrowColor(), static_cast<TColor>(0xFF000010u));
  EXPECT_EQ(bar.ControlTopLeft(), nullptr);
  EXPECT_EQ(bar.ControlBottomRight(), nullptr);
}

// ShowSnapButton depends on the two side properties in both directions: clearing the last
// permitted side switches it off, and setting it while no side is permitted has no effect. Code
// that sets all three must therefore enable a side first.
TEST(SplitterLayout, ShowSnapButtonNeedsASideThatMaySnap) {
  TmyElButtonedSplitter bar(nullptr);
  bar.SetShowSnapButton(true);
  bar.SetSnapTopLeft(false);
  EXPECT_TRUE(bar.ShowSnapButton());
  bar.SetSnapBottomRight(false);
  EXPECT_FALSE(bar.ShowSnapButton());
  bar.SetShowSnapButton(true);
  EXPECT_FALSE(bar.ShowSnapButton());
  bar.SetSnapTopLeft(true);
  bar.SetShowSnapButton(true);
  EXPECT_TRUE(bar.ShowSnapButton());
}

TEST(SplitterLayout, InvalidNeighboursBecomeNil) {
  TFixedParent parent(nullptr);
  auto* bar = new TmyElButtonedSplitter(&parent);
  bar->SetParent(&parent);
  bar->SetAlign(alNone);  // no fallback search
  TForm form(nullptr);
  // The bar itself and a form that is not its sibling are both refused, and the property reads
  // null instead of keeping an earlier or invalid control.
  bar->SetControlTopLeft(bar);
  bar->SetControlBottomRight(&form);
  EXPECT_EQ(bar->ControlTopLeft(), nullptr);
  EXPECT_EQ(bar->ControlBottomRight(), nullptr);
}

TEST(SplitterLayout, FreedNeighbourIsDroppedAndNoLongerWatched) {
  auto l = MakeLayout(false);
  // Without an alignment the bar does not search for a replacement neighbour, so the null expected
  // after the delete stays observable.
  l.bar->SetAlign(alNone);
  l.bar->SetAutoHide(true);
  delete l.a;
  EXPECT_EQ(l.bar->ControlTopLeft(), nullptr);
  EXPECT_EQ(l.bar->ControlBottomRight(), l.b);
  // Hiding the one remaining neighbour still hides the bar, but showing it again needs both
  // neighbours.
  l.b->Hide();
  EXPECT_FALSE(l.bar->Visible());
  l.b->Show();
  EXPECT_FALSE(l.bar->Visible()) << "one neighbour left: never shown again by it";
  delete l.b;
  EXPECT_EQ(l.bar->ControlBottomRight(), nullptr);
}

// B fills both properties, so a single free notification has to clear both.
TEST(SplitterLayout, OneControlInBothPropertiesIsDroppedFromBoth) {
  auto l = MakeLayout(false);
  l.bar->SetAlign(alNone);
  l.bar->SetControlTopLeft(l.b);
  delete l.b;
  EXPECT_EQ(l.bar->ControlTopLeft(), nullptr);
  EXPECT_EQ(l.bar->ControlBottomRight(), nullptr);
}

TEST(SplitterLayout, ReassigningOneSideKeepsTheOtherSideTracked) {
  // C was in both properties; moving the near side to A must not stop the
  // bar from hearing that C is freed. C has another owner than the bar, so
  // only the free notification tells the bar.
  auto l = MakeLayout(false);
  l.bar->SetAlign(alNone);
  auto* c = new TWinControl(nullptr);
  c->SetParent(l.parent.get());
  l.bar->SetControlTopLeft(c);
  l.bar->SetControlBottomRight(c);
  // Replacing the near side must not cancel the notification for C while the far side still refers
  // to it; otherwise the delete below would leave a dangling pointer there.
  l.bar->SetControlTopLeft(l.a);
  delete c;
  EXPECT_EQ(l.bar->ControlTopLeft(), l.a);
  EXPECT_EQ(l.bar->ControlBottomRight(), nullptr);
}

TEST(SplitterLayout, NeighbourOfAnotherOwnerIsDroppedWhenFreed) {
  auto l = MakeLayout(false);
  l.bar->SetAlign(alNone);
  auto* c = new TWinControl(nullptr);
  c->SetParent(l.parent.get());
  l.bar->SetControlTopLeft(c);
  l.bar->SetAutoHide(true);
  delete c;
  EXPECT_EQ(l.bar->ControlTopLeft(), nullptr);
  // A was replaced by C as the near neighbour, so its visibility no longer counts although it is
  // still a sibling.
  l.a->Hide();
  EXPECT_TRUE(l.bar->Visible());
}

// The bar is visible only while both neighbours are; each is hidden and shown in turn to prove
// that either one is enough to hide it.
TEST(SplitterLayout, AutoHideFollowsBothNeighbours) {
  auto l = MakeLayout(true);
  l.bar->SetAutoHide(true);
  EXPECT_TRUE(l.bar->Visible());
  l.a->Hide();
  EXPECT_FALSE(l.bar->Visible());
  l.a->Show();
  EXPECT_TRUE(l.bar->Visible());
  l.b->Hide();
  EXPECT_FALSE(l.bar->Visible());
  l.b->Show();
  EXPECT_TRUE(l.bar->Visible());

  l.bar->SetAutoHide(false);
  l.a->Hide();
  EXPECT_TRUE(l.bar->Visible()) << "auto-hide off";
  // Turning it on evaluates at once.
  l.bar->SetAutoHide(true);
  EXPECT_FALSE(l.bar->Visible());
}

TEST(SplitterLayout, AutoHideWithOnlyTheNearNeighbourHidesButNeverShows) {
  auto l = MakeLayout(false);
  // Leaves A as the one watched neighbour. It can hide the bar, but bringing the bar back takes
  // two visible neighbours.
  l.bar->SetControlBottomRight(nullptr);
  l.bar->SetAutoHide(true);
  l.a->Hide();
  EXPECT_FALSE(l.bar->Visible());
  l.a->Show();
  EXPECT_FALSE(l.bar->Visible());
}

TEST(SplitterLayout, UnassignedNeighbourStopsBeingWatched) {
  auto l = MakeLayout(false);
  l.bar->SetAutoHide(true);
  l.bar->SetControlBottomRight(nullptr);
  // B is no longer a neighbour and A is still visible, so nothing gives the bar a reason to hide.
  l.b->Hide();
  EXPECT_TRUE(l.bar->Visible());
}

// The default cursor is vertical for alTop and alBottom and horizontal for the other alignments
// tried here. It is recomputed on each change of alignment.
TEST(SplitterLayout, DefaultCursorTurnsWithTheAlignment) {
  TmyElButtonedSplitter bar(nullptr);
  bar.SetAlign(alTop);
  EXPECT_EQ(bar.Cursor(), crVSplit);
  bar.SetAlign(alBottom);
  EXPECT_EQ(bar.Cursor(), crVSplit);
  bar.SetAlign(alClient);
  EXPECT_EQ(bar.Cursor(), crHSplit);
  // Goes back to alTop first, so that the following alLeft has a vertical cursor to turn.
  bar.SetAlign(alTop);
  bar.SetAlign(alLeft);
  EXPECT_EQ(bar.Cursor(), crHSplit);
  // A cursor chosen by the user of the bar is neither of the two defaults, so a later alignment
  // leaves it alone.
  bar.SetCursor(crHandPoint);
  bar.SetAlign(alTop);
  EXPECT_EQ(bar.Cursor(), crHandPoint);
}

namespace {

// The fixed layout, snapped to one side by a drag with auto-snap.
SplitterTest::TLayout Snapped(bool farSide) {
  SplitterTest::TLayout l = SplitterTest::MakeFixedLayout();
  l.bar->SetAutoSnap(true);
  // Both targets lie well past the parent's edges. From the press at x = 2, 300 moves the bar by
  // 298, from 100 to 398, beyond its last place at 395; -200 moves it by -202, to -102. Either way
  // one neighbour falls below its minimum of 20, which makes auto-snap act.
  const int32_t to = farSide ? 300 : -200;
  SplitterTest::Press(*l.bar, 2, 10);
  SplitterTest::MoveTo(*l.bar, to, 10);
  SplitterTest::Release(*l.bar, to, 10);
  return l;
}

}  // namespace

TEST(SplitterLayout, SnappedBarStaysAgainstTheFarEdgeWhenItsParentShrinks) {
  auto s = Snapped(true);
  ASSERT_TRUE(s.bar->SnappedRight());
  // The bar ends at the parent's far edge: 400 - 5 = 395. SizeBeforeSnap keeps the 100 that A had
  // before the drag.
  ASSERT_EQ(s.bar->Left(), 395);
  ASSERT_EQ(s.a->Width(), 395);
  ASSERT_EQ(s.bar->SizeBeforeSnap(), 100);

  // The fixed parent does no layout, so this moves nothing by itself; the bar reacts once its own
  // size changes.
  s.parent->SetWidth(350);
  s.bar->SetHeight(299);  // the bar's own size changes: WM_SIZE
  EXPECT_TRUE(s.bar->SnappedRight());
  // The bar moves back to the new edge, 350 - 5 = 345, and A is narrowed to meet it.
  // SizeBeforeSnap becomes the client extent of 350, as B's remembered size is 0.
  EXPECT_EQ(s.a->Width(), 345);
  EXPECT_EQ(s.bar->Left(), 345);
  EXPECT_EQ(s.bar->SizeBeforeSnap(), 350);
}

TEST(SplitterLayout, SnappedBarShortOfTheFarEdgeStopsBeingSnapped) {
  auto s = Snapped(true);
  // The bar still ends at 395 + 5 = 400, now 100 short of the edge. It gives up the snapped state
  // rather than following the edge, so A and the bar stay where they are.
  s.parent->SetWidth(500);
  s.bar->SetHeight(299);
  EXPECT_FALSE(s.bar->SnappedRight());
  EXPECT_FALSE(s.bar->SnappedLeft());
  EXPECT_EQ(s.a->Width(), 395);
  EXPECT_EQ(s.bar->Left(), 395);
}

TEST(SplitterLayout, UnsnappedBarIgnoresItsSizeChanges) {
  auto s = Snapped(true);
  // A plain drag back unsnaps it.
  s.bar->SetAutoSnap(false);
  SplitterTest::Press(*s.bar, 2, 10);
  // Moves by -195 - 2 = -197, taking the bar from 395 to 198, clear of both edges.
  SplitterTest::MoveTo(*s.bar, -195, 10);
  SplitterTest::Release(*s.bar, -195, 10);
  ASSERT_FALSE(s.bar->SnappedRight());
  const int32_t before = s.bar->SizeBeforeSnap();
  const TRect a = s.a->BoundsRect(), bar = s.bar->BoundsRect();
  // The parent becomes narrower than A, which would change the remembered size of a snapped bar.
  // An unsnapped one must leave bounds and SizeBeforeSnap as they were.
  s.parent->SetWidth(150);
  s.bar->SetHeight(250);
  EXPECT_EQ(s.a->BoundsRect(), a);
  EXPECT_EQ(s.bar->Left(), bar.Left);
  EXPECT_EQ(s.bar->SizeBeforeSnap(), before);
}

TEST(SplitterLayout, SnappedBarRemembersLessWhenItsParentGetsSmallerThanBefore) {
  {
    SCOPED_TRACE("snapped to the far side");
    auto s = Snapped(true);
    // Unlike the shrink to 350, this goes below the remembered 100, so the remembered size is cut
    // and the controls are not moved.
    s.parent->SetWidth(90);  // client extent 90 < SizeBeforeSnap 100
    s.bar->SetHeight(299);
    EXPECT_TRUE(s.bar->SnappedRight());
    EXPECT_EQ(s.bar->SizeBeforeSnap(), 90) << "client extent less B's remembered 0";
    EXPECT_EQ(s.bar->Left(), 395) << "nothing moves";
  }
  {
    SCOPED_TRACE("snapped to the near side");
    auto s = Snapped(false);
    ASSERT_TRUE(s.bar->SnappedLeft());
    ASSERT_EQ(s.bar->SizeBeforeSnap(), 100);
    s.parent->SetWidth(80);
    // Each step uses a new height (299, 298, 297), because an unchanged height would not send the
    // bar the size change it reacts to.
    s.bar->SetHeight(299);
    EXPECT_TRUE(s.bar->SnappedLeft());
    EXPECT_EQ(s.bar->SizeBeforeSnap(), 80) << "client extent less A's remembered 0";
    s.parent->SetWidth(30);
    s.bar->SetHeight(298);
    EXPECT_EQ(s.bar->SizeBeforeSnap(), 30);
    // The client extent less 0 would give 10, so the minimum of 20 takes over.
    s.parent->SetWidth(10);
    s.bar->SetHeight(297);
    EXPECT_EQ(s.bar->SizeBeforeSnap(), 20) << "never below MinSizeTopLeft";
  }
}
