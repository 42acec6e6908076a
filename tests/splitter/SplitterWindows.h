#pragma once
// Real Qt input for controls that have their windows: mouse and key events
// sent to a control's widget as the window system would deliver them.
#include <Qt>
#include "controls/Controls.h"

namespace SplitterTest {

// The offscreen QApplication of the test program (created once).
void EnsureApplication();

// (x, y) in the control's own coordinates.
void SendPress(Controls::TWinControl& c, int32_t x, int32_t y, Qt::MouseButton button = Qt::LeftButton);
void SendMove(Controls::TWinControl& c, int32_t x, int32_t y, Qt::MouseButtons held = Qt::LeftButton);
void SendRelease(Controls::TWinControl& c, int32_t x, int32_t y, Qt::MouseButton button = Qt::LeftButton,
                 Qt::MouseButtons stillHeld = Qt::NoButton);
void SendKey(Controls::TWinControl& c, Qt::Key key);

}  // namespace SplitterTest
