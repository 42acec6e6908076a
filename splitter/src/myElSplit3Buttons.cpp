// Snap buttons: their rectangles, properties, click and the mouse cursor.
#include "myElSplit3.h"

#include "controls/Forms.h"

namespace myElSplit3 {

namespace {

// Button geometry is never stored: each request gathers the bar's current size, bevels and snap
// options into a settings struct and passes it to the free rectangle functions. The property
// setters therefore only change fields and invalidate the bar, and the cursor handler tests the
// mouse against freshly computed rectangles. A click ends in the host's handler, which decides
// what happens to the panes.
bool PointIn(const TRect& r, const Controls::TPoint& p) { return Controls::PtInRect(r, p); }

}  // namespace

TSnapButtonSettings TmyElButtonedSplitter::SnapButtonSettings() const {
  TSnapButtonSettings s;
  s.Width = Width();
  s.Height = Height();
  s.BevelInset = BevelInset(static_cast<int32_t>(BevelInner()), static_cast<int32_t>(BevelOuter()), BevelWidth());
  s.ShowSnapButton = FShowSnapButton;
  s.SnapTopLeft = FSnapTopLeft;
  s.SnapBottomRight = FSnapBottomRight;
  s.InvertSnapButtons = FInvertSnapButtons;
  return s;
}

TRect TmyElButtonedSplitter::GetLeftSnapButtonRect() const { return LeftSnapButtonRect(SnapButtonSettings()); }

TRect TmyElButtonedSplitter::GetRightSnapButtonRect() const { return RightSnapButtonRect(SnapButtonSettings()); }

// Without a handler the call does nothing. Keep the handler call last, since members may be gone
// once it returns.
void TmyElButtonedSplitter::Snap(bool SnapLeft) {
  // A copy: the handler may free the bar, and itself with it.
  if (const auto handler = OnButtonPressed) handler(this, SnapLeft);
}

// Clearing is one-way: with both sides off, SetShowSnapButton(true) ends up false, and allowing a
// side again later does not bring the buttons back.
void TmyElButtonedSplitter::AfterSnapSettingChange() {
  // The buttons need at least one side that may snap.
  if (!FSnapTopLeft && !FSnapBottomRight) FShowSnapButton = false;
  Invalidate();
}

void TmyElButtonedSplitter::SetShowSnapButton(bool Value) {
  FShowSnapButton = Value;
  AfterSnapSettingChange();
}

void TmyElButtonedSplitter::SetSnapTopLeft(bool Value) {
  FSnapTopLeft = Value;
  AfterSnapSettingChange();
}

void TmyElButtonedSplitter::SetSnapBottomRight(bool Value) {
  FSnapBottomRight = Value;
  AfterSnapSettingChange();
}

void TmyElButtonedSplitter::SetInvertSnapButtons(bool Value) {
  if (Value == FInvertSnapButtons) return;
  FInvertSnapButtons = Value;
  Invalidate();
}

namespace {

// A colour set while the buttons are hidden is still stored; showing them invalidates the bar, so
// the new colour appears then.
void SetButtonColour(Rtl::TColor& field, Rtl::TColor Value, bool shown, TmyElButtonedSplitter& bar) {
  if (Value == field) return;
  field = Value;
  if (shown) bar.Invalidate();
}

}  // namespace

void TmyElButtonedSplitter::SetSnapButtonColor(Rtl::TColor Value) {
  SetButtonColour(FSnapButtonColor, Value, FShowSnapButton, *this);
}

void TmyElButtonedSplitter::SetSnapButtonDotColor(Rtl::TColor Value) {
  SetButtonColour(FSnapButtonDotColor, Value, FShowSnapButton, *this);
}

void TmyElButtonedSplitter::SetSnapButtonArrowColor(Rtl::TColor Value) {
  SetButtonColour(FSnapButtonArrowColor, Value, FShowSnapButton, *this);
}

void TmyElButtonedSplitter::SetUseXPThemes(bool Value) {
  if (Value != GetUseXPThemes()) Themed::TCustomElPanel::SetUseXPThemes(Value);
}

void TmyElButtonedSplitter::WMSetCursor(Controls::TMessage& Message) {
  Message.Result = 1;
  // WParam carries the control under the mouse; for one other than the bar the inherited handler
  // decides, and may replace the result set above.
  if (reinterpret_cast<Controls::TControl*>(Message.WParam) != this) {
    Themed::TCustomElPanel::WMSetCursor(Message);
    return;
  }
  Controls::TCursor c = Controls::Screen()->Cursor();
  // A screen-wide cursor, such as an hourglass, wins over both the button cursor and the bar's
  // own.
  if (c == Controls::crDefault && !IsDesigning()) {
    const Controls::TPoint p = ScreenToClient(Controls::GetCursorPos());
    const bool overButton =
        FShowSnapButton && (PointIn(GetLeftSnapButtonRect(), p) || PointIn(GetRightSnapButtonRect(), p));
    c = overButton ? FSnapButtonCursor : Cursor();
  }
  Controls::SetCursor(Controls::Screen()->Cursors(c));
}

}  // namespace myElSplit3
