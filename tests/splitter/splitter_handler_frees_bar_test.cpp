// A host's handler may free the bar that called it (a snap that closes the
// pane for good): the bar stops where it is, holds no capture and leaves no
// preview behind, and the neighbours stay as the handler saw them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "RowName.h"
#include "SplitterLayout.h"
#include "SplitterWindows.h"
#include "controls/QtBridge.h"

using namespace Controls;
using namespace SplitterTest;
using myElSplit3::TmyElButtonedSplitter;

namespace {

// One event of the bar paired with the input that fires it. The row only wires the two together;
// the freeing itself comes from the test as freeIt.
struct TBarFreeCase {
  const char* name;
  // Gives the bar a handler that calls freeIt.
  std::function<void(TmyElButtonedSplitter& bar, std::function<void()> freeIt)> hook;
  // The mouse input that reaches the handler; it stops once the bar is gone.
  std::function<void(TLayout& l)> input;
};

// On a bar 300 long the buttons start at a quarter, 75, so y = 100 hits the upper one.
void ButtonClick(TLayout& l) {
  if (l.bar) SendPress(*l.bar, 2, 100);
  // The pointer is tested again before each message because the one before may have freed the bar;
  // freeIt clears l.bar for this.
  if (l.bar) SendRelease(*l.bar, 2, 100);
}

// y = 10 lies above the snap buttons, so the press takes hold of the bar itself. The pointer goes
// from 2 to 52, which would move the bar from 100 to 150.
void Drag(TLayout& l) {
  if (l.bar) SendPress(*l.bar, 2, 10);
  if (l.bar) SendMove(*l.bar, 52, 10);
  if (l.bar) SendRelease(*l.bar, 52, 10);
}

class BarFreedByItsHandler : public ::testing::TestWithParam<TBarFreeCase> {};

TEST_P(BarFreedByItsHandler, StopsAndLeavesTheNeighboursWorking) {
  EnsureApplication();
  // The form variant is needed because the input goes to real widgets, and those exist only once
  // the parent is shown.
  TLayout l = MakeLayout(false, true, true);
  // Without the buttons the press of ButtonClick would land on the plain bar and start a drag
  // instead.
  l.bar->SetShowSnapButton(true);
  int freed = 0;
  // No control has this width, so a handler that never ran cannot pass the width check by chance.
  int32_t widthSeen = -1;
  TmyElButtonedSplitter* bar = l.bar;
  GetParam().hook(*bar, [&] {
    ++freed;
    // Read at the moment of the call, not fixed beforehand, because the rows free the bar at
    // different stages of the input.
    widthSeen = l.a->Width();
    // Cleared before the delete, so that ButtonClick and Drag see that the bar is gone and send it
    // nothing more.
    l.bar = nullptr;
    delete bar;  // the handler's own closure goes with it: nothing runs after
  });
  // Taken while the bar still exists; a QPointer becomes null by itself when its widget is
  // destroyed, so it can be tested afterwards.
  QPointer<QWidget> window = WidgetOf(*bar);
  GetParam().input(l);
  EXPECT_EQ(freed, 1);
  // Delivers what is still queued, so that a late event touching the freed bar shows up inside
  // this test.
  QApplication::processEvents();
  EXPECT_FALSE(window);
  // The press may have given the bar the mouse capture; left in place, it would point to a freed
  // control.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(InvertedArea(*l.parent).empty()) << "no preview line is left on the parent";
  EXPECT_EQ(l.a->Width(), widthSeen);
  // The parent lays out what is left: B fills the room beside A.
  l.parent->Realign();
  // With the bar present B would start 5 further on, at 105 beside an A of 100; now no gap may
  // remain.
  EXPECT_EQ(l.b->Left(), l.a->Width());
}

INSTANTIATE_TEST_SUITE_P(Cases, BarFreedByItsHandler,
                         testing::Values(TBarFreeCase{"snap button pressed",
                                                      [](TmyElButtonedSplitter& b, std::function<void()> f) {
                                                        // The handler keeps its own copy of f and is owned
                                                        // by the bar, so the delete destroys it while it is
                                                        // still running. That is why the call to f comes
                                                        // last in every row.
                                                        b.OnButtonPressed = [f](Rtl::TObject*, bool) { f(); };
                                                      },
                                                      ButtonClick},
                                         TBarFreeCase{"position changing",
                                                      [](TmyElButtonedSplitter& b, std::function<void()> f) {
                                                        // The position and the accept flag stay as they came
                                                        // in, so nothing but the freeing itself keeps the
                                                        // bar from applying the move.
                                                        b.OnPositionChanging = [f](Rtl::TObject*, int32_t&, bool&) {
                                                          f();
                                                        };
                                                      },
                                                      Drag},
                                         TBarFreeCase{"position changed",
                                                      [](TmyElButtonedSplitter& b, std::function<void()> f) {
                                                        b.OnPositionChanged = [f](Rtl::TObject*) { f(); };
                                                      },
                                                      Drag},
                                         TBarFreeCase{"mouse down on the bar",
                                                      [](TmyElButtonedSplitter& b, std::function<void()> f) {
                                                        // Runs on the press, so the move and the release of
                                                        // Drag are skipped.
                                                        b.OnMouseDown = [f](Rtl::TObject*, TMouseButton, TShiftState,
                                                                            int32_t, int32_t) { f(); };
                                                      },
                                                      Drag},
                                         TBarFreeCase{"mouse down on a snap button",
                                                      [](TmyElButtonedSplitter& b, std::function<void()> f) {
                                                        // The same event as in the row before, but with the
                                                        // press on a snap button, where no drag begins.
                                                        b.OnMouseDown = [f](Rtl::TObject*, TMouseButton, TShiftState,
                                                                            int32_t, int32_t) { f(); };
                                                      },
                                                      ButtonClick},
                                         TBarFreeCase{"mouse move during a drag",
                                                      [](TmyElButtonedSplitter& b, std::function<void()> f) {
                                                        // Frees the bar in the middle of a drag, after the
                                                        // press and before any release could end it.
                                                        b.OnMouseMove = [f](Rtl::TObject*, TShiftState, int32_t,
                                                                            int32_t) { f(); };
                                                      },
                                                      Drag},
                                         TBarFreeCase{"mouse up after a drag",
                                                      [](TmyElButtonedSplitter& b, std::function<void()> f) {
                                                        // Runs on the last message of the drag, so the whole
                                                        // input is sent before the bar goes.
                                                        b.OnMouseUp = [f](Rtl::TObject*, TMouseButton, TShiftState,
                                                                          int32_t, int32_t) { f(); };
                                                      },
                                                      Drag}),
                         QxTest::RowName());

}  // namespace
