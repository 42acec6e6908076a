#pragma once
// The bar's axis, written once for sizing, button geometry, painting and
// tests. A bar wider than high is horizontal: it lies between a control
// above and one below and moves up and down. "Pick" is the coordinate the
// bar moves in (Y for a horizontal bar), "trans" the one along its length.
#include <cstdint>
#include "controls/Controls.h"

namespace myElSplit3 {

class TSplitterAxis {
public:
  static constexpr TSplitterAxis OfBarSize(int32_t width, int32_t height) { return TSplitterAxis(width > height); }
  static TSplitterAxis OfBar(const Controls::TControl& bar) { return OfBarSize(bar.Width(), bar.Height()); }
  static constexpr TSplitterAxis Horizontal() { return TSplitterAxis(true); }
  static constexpr TSplitterAxis Vertical() { return TSplitterAxis(false); }

  constexpr bool IsHorizontal() const { return FHorizontal; }

  // Points and sizes.
  constexpr int32_t Pick(int32_t x, int32_t y) const { return FHorizontal ? y : x; }
  constexpr int32_t Trans(int32_t x, int32_t y) const { return FHorizontal ? x : y; }
  constexpr Controls::TPoint MakePoint(int32_t pick, int32_t trans) const {
    return FHorizontal ? Controls::Point(trans, pick) : Controls::Point(pick, trans);
  }

  // Rectangles: start and end of each span, and a rectangle made of two spans.
  constexpr int32_t PickStart(const Controls::TRect& r) const { return FHorizontal ? r.Top : r.Left; }
  constexpr int32_t PickEnd(const Controls::TRect& r) const { return FHorizontal ? r.Bottom : r.Right; }
  constexpr int32_t TransStart(const Controls::TRect& r) const { return FHorizontal ? r.Left : r.Top; }
  constexpr int32_t TransEnd(const Controls::TRect& r) const { return FHorizontal ? r.Right : r.Bottom; }
  constexpr Controls::TRect MakeRect(int32_t pickStart, int32_t pickEnd, int32_t transStart, int32_t transEnd) const {
    return FHorizontal ? Controls::Rect(transStart, pickStart, transEnd, pickEnd)
                       : Controls::Rect(pickStart, transStart, pickEnd, transEnd);
  }
  constexpr Controls::TRect MakeBounds(int32_t pick, int32_t trans, int32_t pickLength, int32_t transLength) const {
    return MakeRect(pick, pick + pickLength, trans, trans + transLength);
  }

  // A control's bounds along the axis (Top/Height for a horizontal bar).
  int32_t Start(const Controls::TControl& c) const { return FHorizontal ? c.Top() : c.Left(); }
  int32_t Extent(const Controls::TControl& c) const { return FHorizontal ? c.Height() : c.Width(); }
  int32_t End(const Controls::TControl& c) const { return Start(c) + Extent(c); }
  int32_t TransExtent(const Controls::TControl& c) const { return FHorizontal ? c.Width() : c.Height(); }
  int32_t MinExtent(const Controls::TControl& c) const {
    return FHorizontal ? c.Constraints().MinHeight() : c.Constraints().MinWidth();
  }
  void SetMinExtent(Controls::TControl& c, int32_t v) const {
    if (FHorizontal) c.Constraints().SetMinHeight(v);
    else c.Constraints().SetMinWidth(v);
  }
  void SetStart(Controls::TControl& c, int32_t v) const {
    if (FHorizontal) c.SetTop(v);
    else c.SetLeft(v);
  }
  void SetExtent(Controls::TControl& c, int32_t v) const {
    if (FHorizontal) c.SetHeight(v);
    else c.SetWidth(v);
  }
  // Moves and sizes c along the axis in one step, keeping it across.
  void SetSpan(Controls::TControl& c, int32_t start, int32_t extent) const {
    if (FHorizontal) c.SetBounds(c.Left(), start, c.Width(), extent);
    else c.SetBounds(start, c.Top(), extent, c.Height());
  }
  int32_t ClientExtent(const Controls::TWinControl& p) const {
    return FHorizontal ? p.ClientHeight() : p.ClientWidth();
  }
  int32_t OuterExtent(const Controls::TWinControl& p) const { return FHorizontal ? p.Height() : p.Width(); }

private:
  explicit constexpr TSplitterAxis(bool horizontal) : FHorizontal(horizontal) {}
  bool FHorizontal;
};

}  // namespace myElSplit3
