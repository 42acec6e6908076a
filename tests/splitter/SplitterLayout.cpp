/*
 * Builds a parent holding panel A, a splitter bar and panel B, and drives the bar with simulated
 * mouse messages. MakeLayout lets alignment place the children, while MakeFixedLayout gives each
 * one its bounds by hand. Both assemble the controls first and call FinishLoading last, so the
 * bar's Loaded finds its neighbours set. The parent owns the three children, so the raw pointers
 * in a TLayout are valid no longer than its parent. Press, MoveTo and Release go through Perform
 * and take bar coordinates.
 */
#include "SplitterLayout.h"

#include "controls/Forms.h"

namespace SplitterTest {

using namespace Controls;

TLayout MakeLayout(bool horizontal, bool assignNeighbours, bool asForm) {
  TLayout l;
  if (asForm) l.parent = std::make_unique<TForm>(nullptr);
  else l.parent = std::make_unique<TWinControl>(nullptr);
  l.parent->SetBounds(0, 0, 400, 300);
  // Child order A, bar, B, so that the layout puts the bar next to A.
  l.a = new TWinControl(l.parent.get());
  l.a->SetName(u"A");
  l.a->SetParent(l.parent.get());
  l.bar = new myElSplit3::TmyElButtonedSplitter(l.parent.get());
  l.bar->SetName(u"Bar");
  l.bar->SetParent(l.parent.get());
  l.b = new TWinControl(l.parent.get());
  l.b->SetName(u"B");
  l.b->SetParent(l.parent.get());
  if (horizontal) {
    l.a->SetAlign(alTop);
    l.a->SetHeight(100);
    l.bar->SetAlign(alTop);
    l.bar->SetHeight(5);
  } else {
    // The bar needs no setup here: it is constructed alLeft and 5 wide.
    l.a->SetAlign(alLeft);
    l.a->SetWidth(100);
  }
  l.b->SetAlign(alClient);
  if (assignNeighbours) {
    l.bar->SetControlTopLeft(l.a);
    l.bar->SetControlBottomRight(l.b);
  }
  FinishLoading(*l.bar);
  if (asForm) {
    l.parent->HandleNeeded();
    l.parent->Show();
  }
  return l;
}

TLayout MakeFixedLayout() {
  TLayout l;
  l.parent = std::make_unique<TFixedParent>(nullptr);
  l.parent->SetBounds(0, 0, 400, 300);
  l.a = new TWinControl(l.parent.get());
  l.a->SetParent(l.parent.get());
  l.a->SetBounds(0, 0, 100, 300);
  l.bar = new myElSplit3::TmyElButtonedSplitter(l.parent.get());
  l.bar->SetParent(l.parent.get());
  // The bar starts out alLeft, so its alignment is cleared before it gets explicit bounds. The
  // three widths fill the parent: 100 + 5 + 295 = 400.
  l.bar->SetAlign(alNone);
  l.bar->SetBounds(100, 0, 5, 300);
  l.b = new TWinControl(l.parent.get());
  l.b->SetParent(l.parent.get());
  l.b->SetBounds(105, 0, 295, 300);
  l.bar->SetControlTopLeft(l.a);
  l.bar->SetControlBottomRight(l.b);
  FinishLoading(*l.bar);
  return l;
}

void Press(TControl& bar, int32_t x, int32_t y, TMouseButton button) {
  // A button that is neither left nor right is sent as the middle one.
  const uint32_t msg = button == mbLeft ? WM_LBUTTONDOWN : button == mbRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  const intptr_t keys = button == mbLeft ? MK_LBUTTON : button == mbRight ? MK_RBUTTON : MK_MBUTTON;
  bar.Perform(msg, keys, MakeLParam(x, y));
}

// The left button is reported as held, whichever button Press sent.
void MoveTo(TControl& bar, int32_t x, int32_t y) { bar.Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(x, y)); }

void Release(TControl& bar, int32_t x, int32_t y, TMouseButton button) {
  const uint32_t msg = button == mbLeft ? WM_LBUTTONUP : button == mbRight ? WM_RBUTTONUP : WM_MBUTTONUP;
  bar.Perform(msg, 0, MakeLParam(x, y));
}

void FinishLoading(Rtl::TComponent& c) { c.Loaded(); }

}  // namespace SplitterTest
