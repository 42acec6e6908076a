// The sizing model without any window: drags sent as mouse messages to
// controls that have no QWidget.
#include <gtest/gtest.h>

#include "SplitterAxis.h"
#include "SplitterLayout.h"

using namespace Controls;
using myElSplit3::TmyElButtonedSplitter;
using myElSplit3::TSplitterAxis;
using SplitterTest::MakeLayout;
using SplitterTest::TFixedParent;

namespace {

// Which neighbours the bar has assigned; the others it finds by itself.
enum class Assigned { Both, NearOnly };

struct DragCase {
  const char* name;
  bool horizontal;
  bool autoSnap;
  bool snapTopLeft;
  bool snapBottomRight;
  int32_t minNeighbourA;  // Constraints.MinWidth/MinHeight of A
  int32_t minNeighbourB;
  int32_t move;     // pointer displacement along the axis after the press
  int32_t preview;  // expected near edge of the bar in the preview
  int32_t landed;   // expected near edge after the release
  bool snappedLeft;
  bool snappedRight;
  Assigned assigned = Assigned::Both;
};

// The bar starts at 100 in a parent of 400 x 300 and is 5 thick; the far
// limit for the near edge is 400 - 5 - 20 = 375 (horizontal: 300 - 5 - 20 = 275).
// The preview stands where the release puts the bar, except that a side
// that will snap lets it run on to the parent's edge.
const DragCase kDrags[] = {
    {"press and release", false, false, true, true, 0, 0, 0, 100, 100, false, false},
    {"towards the right", false, false, true, true, 0, 0, 50, 150, 150, false, false},
    {"towards the left", false, false, true, true, 0, 0, -30, 70, 70, false, false},
    {"below the near minimum clamps", false, false, true, true, 0, 0, -95, 20, 20, false, false},
    {"below the near minimum snaps", false, true, true, true, 0, 0, -95, 5, 0, true, false},
    {"snap refused on that side", false, true, false, true, 0, 0, -95, 20, 20, false, false},
    {"exactly at the near minimum", false, true, true, true, 0, 0, -80, 20, 20, false, false},
    {"A's minimum limits the near side", false, false, true, true, 50, 0, -95, 50, 50, false, false},
    {"with auto-snap it stops at A's minimum", false, true, true, true, 50, 0, -95, 50, 50, false, false},
    {"B's minimum limits the far side", false, false, true, true, 0, 100, 250, 295, 295, false, false},
    {"beyond the far minimum clamps", false, false, true, true, 0, 0, 290, 375, 375, false, false},
    {"beyond the far minimum snaps", false, true, true, true, 0, 0, 290, 390, 395, false, true},
    {"far snap refused", false, true, true, false, 0, 0, 290, 375, 375, false, false},
    {"exactly at the far limit", false, true, true, true, 0, 0, 275, 375, 375, false, false},
    {"horizontal downwards", true, false, true, true, 0, 0, 60, 160, 160, false, false},
    {"horizontal snap to the top", true, true, true, true, 0, 0, -99, 1, 0, true, false},
    {"horizontal snap to the bottom", true, true, true, true, 0, 0, 190, 290, 295, false, true},
    {"horizontal B's minimum", true, false, true, true, 0, 80, 150, 215, 215, false, false},
    // The control beyond the bar is found by the search, never the one before it.
    {"near neighbour only, towards the right", false, false, true, true, 0, 0, 50, 150, 150, false, false,
     Assigned::NearOnly},
    {"near neighbour only, again beyond the far minimum", false, false, true, true, 0, 0, 290, 375, 375, false, false,
     Assigned::NearOnly},
    {"near neighbour only, towards the left", false, false, true, true, 0, 0, -30, 70, 70, false, false,
     Assigned::NearOnly},
    {"near neighbour only, horizontal downwards", true, false, true, true, 0, 0, 60, 160, 160, false, false,
     Assigned::NearOnly},
};

// Where the preview line is, as the near edge of the bar it stands for.
int32_t PreviewNearEdge(const TWinControl& parent, TSplitterAxis axis, int32_t grab) {
  // No preview, or several, gives -1000, a position no row expects. Otherwise the grab offset is
  // taken off: a line at 152 with grab 2 stands for a bar at 150.
  const std::vector<TRect> inverted = InvertedArea(parent);
  if (inverted.size() != 1) return -1000;
  return axis.PickStart(inverted[0]) - grab;
}

}  // namespace

TEST(SplitterSizing, DragTable) {
  for (const DragCase& c : kDrags) {
    SCOPED_TRACE(c.name);
    auto l = MakeLayout(c.horizontal);
    // With the far neighbour cleared, the bar has to find B by its own search, and the results
    // must be the same as with B assigned.
    if (c.assigned == Assigned::NearOnly) l.bar->SetControlBottomRight(nullptr);
    TmyElButtonedSplitter& bar = *l.bar;
    bar.SetAutoSnap(c.autoSnap);
    bar.SetSnapTopLeft(c.snapTopLeft);
    bar.SetSnapBottomRight(c.snapBottomRight);
    const TSplitterAxis axis = c.horizontal ? TSplitterAxis::Horizontal() : TSplitterAxis::Vertical();
    // The test picks its axis from the table, while the bar's axis comes from the bar itself. If
    // the two disagreed, every position below would be read along the wrong direction.
    ASSERT_EQ(TSplitterAxis::OfBar(bar).IsHorizontal(), c.horizontal);
    axis.SetMinExtent(*l.a, c.minNeighbourA);
    axis.SetMinExtent(*l.b, c.minNeighbourB);
    ASSERT_EQ(axis.Start(bar), 100);
    // Any point within the bar's 5 pixels would do. A value other than 0 shows that the offset is
    // carried through the drag and taken off at the end.
    const int32_t grab = 2;

    const TPoint press = axis.MakePoint(grab, 7);
    SplitterTest::Press(bar, press.X, press.Y);
    // Mouse positions are local to the bar, and the bar stays at 100 until the release. The grab
    // point plus the move is therefore the true displacement, with no correction for a moving
    // origin.
    const TPoint moved = axis.MakePoint(grab + c.move, 7);
    SplitterTest::MoveTo(bar, moved.X, moved.Y);
    EXPECT_EQ(PreviewNearEdge(*l.parent, axis, grab), c.preview);
    SplitterTest::Release(bar, moved.X, moved.Y);

    EXPECT_TRUE(InvertedArea(*l.parent).empty()) << "the preview is gone";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(axis.Start(bar), c.landed);
    // A starts at 0, so its extent equals the bar's position. Together with the next two checks
    // this proves that A, bar and B still fill the parent without a gap or overlap.
    EXPECT_EQ(axis.Extent(*l.a), c.landed);
    EXPECT_EQ(axis.Start(*l.b), c.landed + 5);
    EXPECT_EQ(axis.End(*l.b), axis.OuterExtent(*l.parent));
    EXPECT_EQ(bar.SnappedLeft(), c.snappedLeft);
    EXPECT_EQ(bar.SnappedRight(), c.snappedRight);
    if (c.snappedLeft || c.snappedRight) {
      // The size kept for undoing a snap is A's extent from before the drag, not the size at which
      // the snap was triggered.
      EXPECT_EQ(bar.SizeBeforeSnap(), 100);
    }
  }
}

TEST(SplitterSizing, PressAndReleaseKeepsEveryBoundAndFiresBothEventsOnce) {
  // Neither neighbour client-aligned: B ends at the parent's edge by itself.
  auto l = MakeLayout(false);
  l.b->SetAlign(alRight);
  // 400 - 100 - 5 = 295, so B starts exactly where the bar ends and the layout has no gap to begin
  // with.
  l.b->SetWidth(295);
  SplitterTest::FinishLoading(*l.bar);
  // The bounds are copied before the press, so that any change made by the drag shows up, even one
  // of a single pixel.
  const TRect a = l.a->BoundsRect(), bar = l.bar->BoundsRect(), b = l.b->BoundsRect();
  int changing = 0, changed = 0;
  int32_t asked = -1;
  l.bar->OnPositionChanging = [&](Rtl::TObject* sender, int32_t& pos, bool&) {
    EXPECT_EQ(sender, l.bar);
    asked = pos;
    ++changing;
  };
  l.bar->OnPositionChanged = [&](Rtl::TObject*) { ++changed; };
  SplitterTest::Press(*l.bar, 2, 10);
  SplitterTest::Release(*l.bar, 2, 10);
  // The handler receives the bar's near edge and not the pointer position, so the grab offset of 2
  // is already off. A drag of zero length is still committed, and both events fire.
  EXPECT_EQ(asked, 100);
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(l.a->BoundsRect(), a);
  EXPECT_EQ(l.bar->BoundsRect(), bar);
  EXPECT_EQ(l.b->BoundsRect(), b);
}

TEST(SplitterSizing, RefusedPositionMovesNothingButKeepsTheSnapFlags) {
  auto l = MakeLayout(false);
  l.bar->SetAutoSnap(true);
  int changed = 0;
  // The position is left as it is and just accept is cleared, so this covers a plain refusal and
  // not a changed value.
  l.bar->OnPositionChanging = [](Rtl::TObject*, int32_t&, bool& accept) { accept = false; };
  l.bar->OnPositionChanged = [&](Rtl::TObject*) { ++changed; };
  SplitterTest::Press(*l.bar, 2, 10);
  // 100 - 97 - 2 = 1 is below the minimum of 20, so the release tries to snap to the left.
  SplitterTest::MoveTo(*l.bar, -97, 10);
  SplitterTest::Release(*l.bar, -97, 10);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(l.bar->Left(), 100);
  EXPECT_EQ(l.a->Width(), 100);
  // The snap flag is set before the handler is asked, and a refusal does not take it back. The
  // saved size is written when the position is applied, so it keeps its earlier 20 instead of A's
  // 100.
  EXPECT_TRUE(l.bar->SnappedLeft());
  EXPECT_EQ(l.bar->SizeBeforeSnap(), 20) << "nothing was applied";
}

TEST(SplitterSizing, ChangedPositionIsAppliedWithoutClampingAgain) {
  auto l = MakeLayout(false);
  // The mouse asks for 150 and the handler answers 5, which is below the minimum of 20. Limits
  // apply to the pointer and not to the handler's answer, so a handler may go past them.
  l.bar->OnPositionChanging = [](Rtl::TObject*, int32_t& pos, bool&) { pos = 5; };
  SplitterTest::Press(*l.bar, 2, 10);
  SplitterTest::MoveTo(*l.bar, 52, 10);
  SplitterTest::Release(*l.bar, 52, 10);
  EXPECT_EQ(l.a->Width(), 5);
  EXPECT_EQ(l.bar->Left(), 5);
}

TEST(SplitterSizing, WithoutANeighbourBeyondTheFarLimitReservesRoomForEverythingThere) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 400, 300);
  auto* before = new TWinControl(&parent);
  before->SetParent(&parent);
  before->SetBounds(10, 0, 30, 300);
  // 99 is large enough to show in the result: if this control were counted, the bar would stop far
  // short of 300.
  before->Constraints().SetMinWidth(99);  // before the bar: not counted
  auto* bar = new TmyElButtonedSplitter(&parent);
  bar->SetParent(&parent);
  bar->SetAlign(alNone);  // finds no neighbour
  bar->SetBounds(50, 0, 5, 300);
  auto* panel = new TWinControl(&parent);
  panel->SetParent(&parent);
  panel->SetBounds(100, 0, 50, 300);
  // A control with a minimum counts with that minimum and not with its present width, so 30 is
  // reserved here and not 50.
  panel->Constraints().SetMinWidth(30);
  auto* hidden = new TWinControl(&parent);
  hidden->SetParent(&parent);
  hidden->SetBounds(300, 0, 50, 300);
  hidden->Constraints().SetMinWidth(40);
  // Being hidden does not free its room: the 40 is part of the sum below.
  hidden->Hide();
  auto* other = new TmyElButtonedSplitter(&parent);
  other->SetParent(&parent);
  other->SetAlign(alNone);
  // This splitter has no minimum set, and it counts with its own width of 5.
  other->SetBounds(200, 0, 5, 300);

  // 400 - 50 - 5 - 20 (MinSizeBottomRight) - (30 + 40 + 5) = 250.
  SplitterTest::Press(*bar, 2, 10);
  // 900 is far outside the parent, so the position reached is the limit itself.
  SplitterTest::MoveTo(*bar, 900, 10);
  const std::vector<TRect> inverted = InvertedArea(parent);
  ASSERT_EQ(inverted.size(), 1u);
  // 250 is the longest way the bar can go to the right, not a position. Added to its start at 50
  // it gives 300, and the line stands at the grab offset of 2 beyond that.
  EXPECT_EQ(inverted[0], Bounds(50 + 250 + 2, 0, 1, 300));
  SplitterTest::Release(*bar, 900, 10);
  EXPECT_EQ(bar->Left(), 300);
}

TEST(SplitterSizing, PatternPreviewIsABandOfTheBarsSize) {
  auto l = MakeLayout(true);
  l.bar->SetResizeStyle(myElSplit3::ersPattern);
  SplitterTest::Press(*l.bar, 30, 3);
  SplitterTest::MoveTo(*l.bar, 30, 43);
  const std::vector<TRect> inverted = InvertedArea(*l.parent);
  ASSERT_EQ(inverted.size(), 1u);
  // The band stands for the bar itself, so its edge is the landing position without the grab
  // offset: 100 + 43 - 3 = 140. It is as long and as thick as the bar, 400 x 5.
  EXPECT_EQ(inverted[0], Bounds(0, 140, 400, 5));
  SplitterTest::Release(*l.bar, 30, 43);
  EXPECT_EQ(l.bar->Top(), 140);
}

TEST(SplitterSizing, ClientAlignedNearNeighbourLeavesTheBarAtItsEnd) {
  // A fills what B on the far side leaves; the bar follows A's end.
  auto l = MakeLayout(false);
  l.b->SetAlign(alRight);
  l.b->SetWidth(295);
  l.a->SetAlign(alClient);
  l.bar->SetAlign(alRight);
  // Last in child order, so that B takes the far edge before the bar.
  l.bar->SetParent(nullptr);
  // Removing the bar and adding it again puts it at the end of the child order. With B and the bar
  // both aligned right, the earlier child gets the outer place.
  l.bar->SetParent(l.parent.get());
  SplitterTest::FinishLoading(*l.bar);
  // B's 295 and the bar's 5 leave 100 for A, the same start as in the other tests. The numbers
  // below are valid from this position alone.
  ASSERT_EQ(l.bar->Left(), 100);
  ASSERT_EQ(l.a->Width(), 100);
  SplitterTest::Press(*l.bar, 2, 10);
  SplitterTest::MoveTo(*l.bar, 52, 10);
  SplitterTest::Release(*l.bar, 52, 10);
  // The bar is put one pixel into A, and B gives up what the bar took.
  EXPECT_EQ(l.a->Width(), 149);
  EXPECT_EQ(l.bar->Left(), 149);
  // The drag asked for 150, but the bar ends at 149. B starts after its 5 pixels, at 154, and
  // keeps 400 - 154 = 246, which is 49 less than before.
  EXPECT_EQ(l.b->Left(), 154);
  EXPECT_EQ(l.b->Width(), 246);
}

namespace {

// Which getter finds the candidate when no neighbour is assigned.
enum class Found { Neither, TopLeft, BottomRight };

// One candidate is placed beside one bar, and found names the getter that should return it. A near
// candidate touches the bar with its far edge, and a far one with its near edge. A zero-width
// candidate therefore sits exactly at 100 or at 105 and must still be found.
struct SearchCase {
  const char* name;
  TAlign barAlign;
  TRect barBounds;
  TRect candidate;
  bool visible;
  bool enabled;
  Found found;
};

const SearchCase kSearches[] = {
    {"left of an alLeft bar", alLeft, Bounds(100, 0, 5, 300), Bounds(0, 0, 100, 300), true, true, Found::TopLeft},
    {"zero width left of an alLeft bar", alLeft, Bounds(100, 0, 5, 300), Bounds(100, 0, 0, 300), true, true,
     Found::TopLeft},
    {"hidden", alLeft, Bounds(100, 0, 5, 300), Bounds(0, 0, 100, 300), false, true, Found::Neither},
    {"disabled", alLeft, Bounds(100, 0, 5, 300), Bounds(0, 0, 100, 300), true, false, Found::Neither},
    {"right of an alLeft bar", alLeft, Bounds(100, 0, 5, 300), Bounds(105, 0, 50, 300), true, true, Found::BottomRight},
    {"right of an alRight bar", alRight, Bounds(100, 0, 5, 300), Bounds(105, 0, 50, 300), true, true,
     Found::BottomRight},
    {"zero width right of an alRight bar", alRight, Bounds(100, 0, 5, 300), Bounds(105, 0, 0, 300), true, true,
     Found::BottomRight},
    {"left of an alRight bar", alRight, Bounds(100, 0, 5, 300), Bounds(0, 0, 100, 300), true, true, Found::TopLeft},
    {"above an alTop bar", alTop, Bounds(0, 100, 400, 5), Bounds(0, 0, 400, 100), true, true, Found::TopLeft},
    {"zero height above an alTop bar", alTop, Bounds(0, 100, 400, 5), Bounds(0, 100, 400, 0), true, true,
     Found::TopLeft},
    {"below an alTop bar", alTop, Bounds(0, 100, 400, 5), Bounds(0, 105, 400, 50), true, true, Found::BottomRight},
    {"below an alBottom bar", alBottom, Bounds(0, 100, 400, 5), Bounds(0, 105, 400, 20), true, true,
     Found::BottomRight},
    {"alNone finds nothing", alNone, Bounds(100, 0, 5, 300), Bounds(0, 0, 100, 300), true, true, Found::Neither},
    {"alClient finds nothing", alClient, Bounds(100, 0, 5, 300), Bounds(0, 0, 100, 300), true, true, Found::Neither},
};

}  // namespace

TEST(SplitterNeighbourSearch, EachGetterFindsTheVisibleEnabledControlOnItsOwnSide) {
  for (const SearchCase& c : kSearches) {
    SCOPED_TRACE(c.name);
    TFixedParent parent(nullptr);
    parent.SetBounds(0, 0, 400, 300);
    // The parent is the owner of both controls and frees them, so each row starts with an empty
    // parent.
    auto* candidate = new TWinControl(&parent);
    candidate->SetParent(&parent);
    candidate->SetBoundsRect(c.candidate);
    candidate->SetVisible(c.visible);
    candidate->SetEnabled(c.enabled);
    auto* bar = new TmyElButtonedSplitter(&parent);
    bar->SetParent(&parent);
    bar->SetAlign(c.barAlign);
    // The bounds are set after the alignment, because setting the alignment may move the bar away
    // from the place the row asks for.
    bar->SetBoundsRect(c.barBounds);
    EXPECT_EQ(bar->ControlTopLeft(), c.found == Found::TopLeft ? candidate : nullptr);
    // Both getters are checked in every row, so a control found on the right side must not turn up
    // on the other side as well.
    EXPECT_EQ(bar->ControlBottomRight(), c.found == Found::BottomRight ? candidate : nullptr);
  }
}

TEST(SplitterNeighbourSearch, AssignedNeighbourIsUsedWhateverItsState) {
  auto l = MakeLayout(false);
  // Hidden and disabled controls are passed over by the search. An assigned one is returned
  // directly, without these tests.
  l.a->Hide();
  l.b->SetEnabled(false);
  EXPECT_EQ(l.bar->ControlTopLeft(), l.a);
  EXPECT_EQ(l.bar->ControlBottomRight(), l.b);
  // This bar has neither a parent to search nor an assigned neighbour, and the getter must answer
  // null.
  TmyElButtonedSplitter orphan(nullptr);
  EXPECT_EQ(orphan.ControlTopLeft(), nullptr);
}

TEST(SplitterSizing, FarNeighbourNeverGetsANegativeSize) {
  // A handler pushes a far snap past the parent's edge; B, squeezed to
  // nothing, must not end up with a negative width.
  auto l = SplitterTest::MakeFixedLayout();
  l.bar->SetAutoSnap(true);
  l.bar->OnPositionChanging = [](Rtl::TObject*, int32_t& pos, bool&) { pos = 1000; };
  SplitterTest::Press(*l.bar, 2, 10);
  // 100 + 390 - 2 = 488 is beyond the far limit of 375, so auto-snap chooses the right side. The
  // handler then replaces that position with 1000.
  SplitterTest::MoveTo(*l.bar, 390, 10);
  SplitterTest::Release(*l.bar, 390, 10);
  ASSERT_TRUE(l.bar->SnappedRight());
  // The 1000 is cut down to the parent's width of 400. The bar follows A's end, and B is pushed to
  // 400 + 5 = 405.
  EXPECT_EQ(l.a->Width(), 400);
  EXPECT_EQ(l.bar->Left(), 400);
  EXPECT_EQ(l.b->Left(), 405);
  // From 405 to the parent's edge at 400 would be -5, which is raised to 0.
  EXPECT_EQ(l.b->Width(), 0);
}

TEST(SplitterSizing, SquareBarMovesAlongX) {
  auto l = SplitterTest::MakeFixedLayout();
  // With both sides equal, the shape does not tell which way the bar runs, and the choice falls on
  // x.
  l.bar->SetBounds(100, 0, 5, 5);
  SplitterTest::Press(*l.bar, 2, 2);
  // The pointer goes 30 to the right and 58 down. The x part gives 100 + 32 - 2 = 130, and the
  // larger y part is ignored, so Top stays 0.
  SplitterTest::MoveTo(*l.bar, 32, 60);
  SplitterTest::Release(*l.bar, 32, 60);
  EXPECT_EQ(l.bar->Left(), 130);
  EXPECT_EQ(l.bar->Top(), 0);
  EXPECT_EQ(l.a->Width(), 130);
}

// A host that snaps and restores a side itself leaves the bar in the state
// a drag to the edge would: snapped, with the size to come back to.
TEST(SplitterSizing, ACommittedPositionSnapsAndRestoresAsADragWould) {
  auto l = MakeLayout(false);
  TmyElButtonedSplitter& bar = *l.bar;
  int changed = 0;
  bar.OnPositionChanged = [&](Rtl::TObject*) { ++changed; };
  bar.CommitPosition(0, true);
  EXPECT_TRUE(bar.SnappedLeft());
  EXPECT_EQ(bar.SizeBeforeSnap(), 100);
  EXPECT_EQ(l.a->Width(), 0);
  EXPECT_EQ(bar.Left(), 0);

  bar.CommitPosition(bar.SizeBeforeSnap(), false);
  EXPECT_FALSE(bar.SnappedLeft());
  EXPECT_EQ(l.a->Width(), 100);
  EXPECT_EQ(bar.Left(), 100);
  EXPECT_EQ(changed, 2);

  // Without snapping, both minimums hold: 400 - 5 - 20 at the far side.
  bar.CommitPosition(390, false);
  EXPECT_FALSE(bar.SnappedRight());
  EXPECT_EQ(bar.Left(), 375);
  bar.CommitPosition(3, false);
  EXPECT_FALSE(bar.SnappedLeft());
  EXPECT_EQ(bar.Left(), 20);
}
