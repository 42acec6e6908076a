#pragma once
// A parent with two panels and the buttoned splitter between them, as a
// host lays them out: A aligned to the near side, the bar after it, B
// filling the rest.
#include <memory>

#include "controls/Controls.h"
#include "myElSplit3.h"

namespace SplitterTest {

// A parent that leaves its children where a test puts them (no layout).
struct TFixedParent : Controls::TWinControl {
  using Controls::TWinControl::TWinControl;
  void AlignControls(Controls::TControl*, Controls::TRect&) override {}
};

struct TLayout {
  std::unique_ptr<Controls::TWinControl> parent;
  Controls::TWinControl* a = nullptr;
  myElSplit3::TmyElButtonedSplitter* bar = nullptr;
  Controls::TWinControl* b = nullptr;
};

// Parent 400 x 300. Vertical: A alLeft width 100, the bar alLeft width 5,
// B alClient. Horizontal: the same with alTop and heights. Both neighbours
// are assigned to the bar and Loaded has run, as after reading a form.
// With asForm the parent is a TForm, shown so that every control has its
// window (a QApplication must exist).
TLayout MakeLayout(bool horizontal, bool assignNeighbours = true, bool asForm = false);

// The vertical layout of MakeLayout with nothing aligned and a parent that
// leaves its children where they are: A (0, 0, 100, 300), the bar at 100,
// B (105, 0, 295, 300).
TLayout MakeFixedLayout();

// Sends the mouse messages of a press, a move and a release, in bar coordinates.
void Press(Controls::TControl& bar, int32_t x, int32_t y, Controls::TMouseButton button = Controls::mbLeft);
void MoveTo(Controls::TControl& bar, int32_t x, int32_t y);
void Release(Controls::TControl& bar, int32_t x, int32_t y, Controls::TMouseButton button = Controls::mbLeft);

// Runs the protected Loaded of a control as a form reader would.
void FinishLoading(Rtl::TComponent& c);

}  // namespace SplitterTest
