#pragma once
// TmyElButtonedSplitter: a bar between two sibling controls that resizes
// them when dragged, can snap one side away, shows optional snap buttons
// and can hide itself together with its neighbours.
#include <cstdint>
#include <functional>
#include <memory>

#include "SnapButtonGeometry.h"
#include "controls/Controls.h"
#include "rtl/Colors.h"
#include "rtl/Object.h"
#include "themed/ElHook.h"
#include "themed/ElPanel.h"

namespace myElSplit3 {

// A forward declaration is enough because Axis() is only declared here, though it returns by
// value. Code that calls Axis() needs the full class from SplitterAxis.h.
class TSplitterAxis;

enum TElResizeStyle { ersLine = 0, ersPattern = 1 };

using TElSplitterEvent = std::function<void(Rtl::TObject* Sender, int32_t& NewPos, bool& Accept)>;
using TmyELSplitter3ButtonPressedEvent = std::function<void(Rtl::TObject* Sender, bool isLeftButton)>;

class TmyElButtonedSplitter : public Themed::TCustomElPanel {
public:
  explicit TmyElButtonedSplitter(Rtl::TComponent* AOwner);
  ~TmyElButtonedSplitter() override;

  Rtl::String ClassName() const override;

  void Paint() override;
  // Reports a click of a snap button to the host; changes nothing else.
  void Snap(bool SnapLeft);
  // For a host that snaps and restores a side itself (from its snap button
  // handler, say): commits the bar's near edge at NewPos as the release of a
  // drag there would, with its limits, snapped flags, remembered sizes and
  // events. Snap: a position beyond a minimum snaps that side (where it may
  // snap), as AutoSnap does for a drag.
  void CommitPosition(int32_t NewPos, bool Snap);

  Controls::TControl* ControlTopLeft() const { return GetControlTopLeft(); }
  void SetControlTopLeft(Controls::TControl* Value);
  Controls::TControl* ControlBottomRight() const { return GetControlBottomRight(); }
  void SetControlBottomRight(Controls::TControl* Value);

  int32_t MinSizeTopLeft() const { return FMinSizeTopLeft; }
  void SetMinSizeTopLeft(int32_t Value);
  int32_t MinSizeBottomRight() const { return FMinSizeBottomRight; }
  // Stores the number as given, with no range check and no realignment of the neighbours.
  void SetMinSizeBottomRight(int32_t Value) { FMinSizeBottomRight = Value; }
  bool AutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool Value) { FAutoSnap = Value; }
  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool Value);
  bool SnapOnly() const { return FSnapOnly; }
  void SetSnapOnly(bool Value) { FSnapOnly = Value; }
  TElResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TElResizeStyle Value) { FResizeStyle = Value; }

  bool ShowSnapButton() const { return FShowSnapButton; }
  void SetShowSnapButton(bool Value);
  bool SnapTopLeft() const { return FSnapTopLeft; }
  void SetSnapTopLeft(bool Value);
  bool SnapBottomRight() const { return FSnapBottomRight; }
  void SetSnapBottomRight(bool Value);
  bool InvertSnapButtons() const { return FInvertSnapButtons; }
  void SetInvertSnapButtons(bool Value);
  Controls::TCursor SnapButtonCursor() const { return FSnapButtonCursor; }
  void SetSnapButtonCursor(Controls::TCursor Value) { FSnapButtonCursor = Value; }
  Rtl::TColor SnapButtonColor() const { return FSnapButtonColor; }
  void SetSnapButtonColor(Rtl::TColor Value);
  Rtl::TColor SnapButtonDotColor() const { return FSnapButtonDotColor; }
  void SetSnapButtonDotColor(Rtl::TColor Value);
  Rtl::TColor SnapButtonArrowColor() const { return FSnapButtonArrowColor; }
  void SetSnapButtonArrowColor(Rtl::TColor Value);

  bool SnappedLeft() const { return FSnappedLeft; }
  bool SnappedRight() const { return FSnappedRight; }
  int32_t SizeBeforeSnap() const { return FSizeBeforeSnap; }
  // Lets the host put back a size it saved earlier; zero or a negative value is stored as it
  // comes.
  void SetSizeBeforeSnap(int32_t Value) { FSizeBeforeSnap = Value; }

  void SetUseXPThemes(bool Value) override;

  // NewPos and Accept are references, so a handler can hand back another position or a refusal. An
  // empty callback throws std::bad_function_call when invoked, so test it before calling.
  TElSplitterEvent OnPositionChanging;
  Controls::TNotifyEvent OnPositionChanged;
  TmyELSplitter3ButtonPressedEvent OnButtonPressed;

  // Overrides of the control's handlers (public there as well).
  void RequestAlign() override;
  void MouseDown(Controls::TMouseButton Button, Controls::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(Controls::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(Controls::TMouseButton Button, Controls::TShiftState Shift, int32_t X, int32_t Y) override;
  void WMSize(Controls::TMessage& Message) override;
  void WMCancelMode(Controls::TMessage& Message) override;
  void WMSetCursor(Controls::TMessage& Message) override;

protected:
  virtual void TriggerPositionChangedEvent();
  // Virtual with reference parameters, so a subclass can change the position or the answer as a
  // handler can.
  virtual void TriggerPositionChangingEvent(int32_t& NewPos, bool& Accept);
  virtual void StopSizing(int32_t X, int32_t Y, bool Apply);

  void Loaded() override;
  void Notification(Rtl::TComponent* AComponent, Rtl::TOperation Operation) override;

  // The public ControlTopLeft() returns this result instead of reading FControlTopLeft itself.
  Controls::TControl* GetControlTopLeft() const;
  Controls::TControl* GetControlBottomRight() const;
  // The visible, enabled sibling touching the bar before it (top/left) or
  // beyond it (bottom/right), along the bar's alignment.
  Controls::TControl* FindControl(bool beyondBar) const;
  void RecalcCurPos(int32_t X, int32_t Y);
  // Where a drag may put the bar's near edge in the parent.
  struct TDragLimits {
    // With both ends at 0 a default value describes one position, not an unlimited range.
    int32_t Low = 0;
    int32_t High = 0;
  };
  TDragLimits DragLimits() const;
  void StartDragging(int32_t X, int32_t Y);
  void AllocateLineDC();
  void ReleaseLineDC();
  void DrawLine();
  void DoSizing(int32_t NewPos);
  void StopMode();
  void UpdateAutoVis();
  // Handled is a reference, so the result goes back to whoever passed the message on.
  void AfterMessage(Rtl::TObject* Sender, Controls::TMessage& Msg, bool& Handled);
  TRect GetLeftSnapButtonRect() const;
  TRect GetRightSnapButtonRect() const;

private:
  // The commit of a release at newPos; snap as AutoSnap for a drag.
  void Commit(int32_t newPos, bool snap);
  void RememberNeighbourSizes();
  TSplitterAxis Axis() const;
  TSnapButtonSettings SnapButtonSettings() const;
  void PaintSnapButton(const TRect& r, bool leftButton, Themed::TThemeMode mode, const TRect& clip);
  void AfterSnapSettingChange();
  void SetNeighbour(Controls::TControl*& field, Controls::TControl* other, Themed::TElHook& hook,
                    Controls::TControl* Value);

  // Raw pointer, not owned by the bar; it must be cleared when that control is destroyed, or it
  // dangles.
  Controls::TControl* FControlTopLeft = nullptr;
  Controls::TControl* FControlBottomRight = nullptr;
  int32_t FMinSizeTopLeft = 20;
  int32_t FMinSizeBottomRight = 20;
  bool FAutoSnap = false;
  bool FAutoHide = false;
  // With only one of the two side options on, the remaining button takes the whole middle half of
  // the bar instead of a quarter.
  bool FSnapTopLeft = true;
  bool FSnapBottomRight = true;
  bool FSnapOnly = false;
  // While this is false both button rectangles are all zero, whatever the side options say.
  bool FShowSnapButton = false;
  // Swaps the places of the two buttons, not their meaning: the left button still belongs to the
  // top/left side. A single button does not move.
  bool FInvertSnapButtons = false;
  TElResizeStyle FResizeStyle = ersLine;
  Controls::TCursor FSnapButtonCursor = Controls::crDefault;
  Rtl::TColor FSnapButtonColor = Rtl::clBtnHighlight;
  Rtl::TColor FSnapButtonDotColor = Rtl::clBtnShadow;
  Rtl::TColor FSnapButtonArrowColor = Rtl::clBtnShadow;

  // How far a press on a snap button moves along the axis before it is a drag.
  static constexpr int32_t kDragThreshold = 4;

  bool FDragging = false;
  int32_t FPressPos = 0;
  int32_t FOffset = 0;
  int32_t FCurPos = 0;
  // Owned here and null until a context is allocated, so drawing code cannot assume one.
  std::unique_ptr<Controls::TLineDC> FLineDC;

  bool FSnappedLeft = false;
  bool FSnappedRight = false;
  int32_t FSizeBeforeSnap = 20;
  int32_t FLSizeBeforeSnap = 20;
  int32_t FRSizeBeforeSnap = 20;

  bool FLeftSnapButtonPushing = false;
  bool FRightSnapButtonPushing = false;
  bool FLeftSnapButtonPushed = false;
  bool FRightSnapButtonPushed = false;

  // Members are destroyed in reverse order, so both hooks go before the line context and before
  // the panel base.
  std::unique_ptr<Themed::TElHook> FLeftHook;
  std::unique_ptr<Themed::TElHook> FRightHook;
};

// Puts TmyElButtonedSplitter on the palette page "Samples".
void Register();

}  // namespace myElSplit3
