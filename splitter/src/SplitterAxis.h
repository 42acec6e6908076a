#pragma once
// Bounds of a control along the bar's axis: Top/Height for a horizontal
// bar, Left/Width for a vertical one.
#include <cstdint>
#include "controls/Controls.h"

namespace myElSplit3 {

inline int32_t AxisStart(const Controls::TControl& c, bool horizontal) { return horizontal ? c.Top() : c.Left(); }
inline int32_t AxisExtent(const Controls::TControl& c, bool horizontal) { return horizontal ? c.Height() : c.Width(); }
inline int32_t AxisMinExtent(const Controls::TControl& c, bool horizontal) {
  return horizontal ? c.Constraints().MinHeight() : c.Constraints().MinWidth();
}
inline void SetAxisStart(Controls::TControl& c, bool horizontal, int32_t v) {
  if (horizontal) c.SetTop(v);
  else c.SetLeft(v);
}
inline void SetAxisExtent(Controls::TControl& c, bool horizontal, int32_t v) {
  if (horizontal) c.SetHeight(v);
  else c.SetWidth(v);
}
inline int32_t AxisClientExtent(const Controls::TWinControl& p, bool horizontal) {
  return horizontal ? p.ClientHeight() : p.ClientWidth();
}
inline int32_t AxisOuterExtent(const Controls::TWinControl& p, bool horizontal) {
  return horizontal ? p.Height() : p.Width();
}

}  // namespace myElSplit3
