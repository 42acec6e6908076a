#pragma once
// Where the keyboard focus is, and where Tab takes it.
#include <vector>

namespace Controls { class TWinControl; }

namespace QxDemo {

// Draws a ring in the highlight colour around each control while it (or a
// part of it) has the focus: lists and text panes show no focus of their own.
void ShowFocusRings(const std::vector<Controls::TWinControl*>& controls);

// Tab visits the controls in this order, Shift+Tab in the reverse one. A
// text pane in the order passes Tab on instead of typing it.
void SetTabOrder(const std::vector<Controls::TWinControl*>& order);

}  // namespace QxDemo
