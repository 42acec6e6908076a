// Construction, neighbours and their lifetime, auto-hide, loading and the
// handling of the bar's own size changes.
#include "myElSplit3.h"

#include <algorithm>

#include "SplitterAxis.h"
#include "controls/Forms.h"

namespace myElSplit3 {

using Controls::TAlign;
using Controls::TControl;

TmyElButtonedSplitter::TmyElButtonedSplitter(Rtl::TComponent* AOwner) : Themed::TCustomElPanel(AOwner) {
  // MouseDown takes the capture itself, for left presses outside the designer, so the automatic
  // capture is switched off.
  SetControlStyle(ControlStyle() & ~(Controls::csAcceptsControls | Controls::csCaptureMouse | Controls::csSetCaption));
  SetAlign(Controls::alLeft);
  SetWidth(5);
  // This has to be one of the two split cursors, or RequestAlign would leave it alone when the
  // alignment changes.
  SetCursor(Controls::crHSplit);
  FLeftHook = std::make_unique<Themed::TElHook>(nullptr);
  FRightHook = std::make_unique<Themed::TElHook>(nullptr);
  // One handler serves both hooks. It holds a bare pointer to this bar, so the hooks must not
  // outlive it.
  auto onMessage = [this](Rtl::TObject* Sender, Controls::TMessage& Msg, bool& Handled) {
    AfterMessage(Sender, Msg, Handled);
  };
  FLeftHook->OnAfterProcess = onMessage;
  FRightHook->OnAfterProcess = onMessage;
}

TmyElButtonedSplitter::~TmyElButtonedSplitter() {
  Destroying();
  FLeftHook.reset();
  FRightHook.reset();
}

Rtl::String TmyElButtonedSplitter::ClassName() const { return u"TmyElButtonedSplitter"; }

TSplitterAxis TmyElButtonedSplitter::Axis() const { return TSplitterAxis::OfBar(*this); }

// Shared by both neighbour properties: field is the one being set, other the opposite one, and
// hook the one that watches field.
void TmyElButtonedSplitter::SetNeighbour(TControl*& field, TControl* other, Themed::TElHook& hook, TControl* Value) {
  if (Value == field) return;
  // The bar itself or a whole form cannot be a neighbour and counts as none.
  if (Value == this || dynamic_cast<Controls::TCustomForm*>(Value)) Value = nullptr;
  // The free notification link is shared by both properties: keep it while
  // the old control is still the other neighbour.
  if (field && !field->IsDestroying() && field != other) field->RemoveFreeNotification(this);
  field = Value;
  if (Value) Value->FreeNotification(this);
  // The hook follows the new control and sleeps when there is none.
  hook.SetControl(Value);
  hook.SetActive(Value != nullptr);
}

void TmyElButtonedSplitter::SetControlTopLeft(TControl* Value) {
  SetNeighbour(FControlTopLeft, FControlBottomRight, *FLeftHook, Value);
}

void TmyElButtonedSplitter::SetControlBottomRight(TControl* Value) {
  SetNeighbour(FControlBottomRight, FControlTopLeft, *FRightHook, Value);
}

// Both fields are tested separately because one control may be set on both sides. The first call
// then keeps the shared notification link and the second finishes the job.
void TmyElButtonedSplitter::Notification(Rtl::TComponent* AComponent, Rtl::TOperation Operation) {
  Themed::TCustomElPanel::Notification(AComponent, Operation);
  if (Operation != Rtl::TOperation::opRemove) return;
  if (AComponent == FControlTopLeft) SetControlTopLeft(nullptr);
  if (AComponent == FControlBottomRight) SetControlBottomRight(nullptr);
}

// Only stores the limit; the bar does not move until a later drag or snap reads it.
void TmyElButtonedSplitter::SetMinSizeTopLeft(int32_t Value) {
  if (Value != FMinSizeTopLeft) FMinSizeTopLeft = Value;
}

void TmyElButtonedSplitter::SetAutoHide(bool Value) {
  if (Value == FAutoHide) return;
  FAutoHide = Value;
  // During loading the neighbours may not be set yet, so Loaded makes up for the skipped update.
  if (FAutoHide && !IsLoading()) UpdateAutoVis();
}

// One hidden neighbour is enough to hide the bar, while showing it takes both neighbours set and
// visible. Only assigned controls count here, not those found by position.
void TmyElButtonedSplitter::UpdateAutoVis() {
  if (FControlTopLeft && !FControlTopLeft->Visible()) SetVisible(false);
  if (FControlBottomRight && !FControlBottomRight->Visible()) SetVisible(false);
  if (FControlTopLeft && FControlBottomRight && FControlTopLeft->Visible() && FControlBottomRight->Visible())
    SetVisible(true);
}

void TmyElButtonedSplitter::AfterMessage(Rtl::TObject* Sender, Controls::TMessage& Msg, bool& Handled) {
  (void)Sender;
  (void)Handled;
  if (Msg.Msg == Controls::CM_VISIBLECHANGED && FAutoHide) UpdateAutoVis();
}

void TmyElButtonedSplitter::Loaded() {
  Themed::TCustomElPanel::Loaded();
  if (FAutoHide) {
    // SetAutoHide ignores an unchanged value, so the flag is dropped first to make the second call
    // run the update.
    FAutoHide = false;
    SetAutoHide(true);
  }
  // These minima stand in until real sizes are known; the extents of the neighbours, assigned or
  // found by position, replace the last two below.
  FSizeBeforeSnap = std::max(FMinSizeTopLeft, FMinSizeBottomRight);
  FLSizeBeforeSnap = FMinSizeTopLeft;
  FRSizeBeforeSnap = FMinSizeBottomRight;
  const TSplitterAxis axis = Axis();
  if (TControl* a = GetControlTopLeft()) FLSizeBeforeSnap = axis.Extent(*a);
  if (TControl* b = GetControlBottomRight()) FRSizeBeforeSnap = axis.Extent(*b);
}

void TmyElButtonedSplitter::WMSize(Controls::TMessage& Message) {
  (void)Message;
  // Only a snapped bar keeps books on its size; the base panel is not told.
  Controls::TWinControl* parent = Parent();
  if (!parent) return;
  const TSplitterAxis axis = Axis();
  TControl* const a = FControlTopLeft;
  const int32_t clientExtent = axis.ClientExtent(*parent);
  const int32_t t = axis.Extent(*this);
  if (FSnappedRight) {
    // Exception: a horizontal bar compares the parent's outer height, a
    // vertical one its client width.
    const int32_t parentSize = axis.IsHorizontal() ? parent->Height() : parent->ClientWidth();
    // With a remembered size of 200 and a far size of 100, a parent shrunk to 180 gives 180 - 100
    // = 80.
    if (FControlBottomRight && parentSize < FSizeBeforeSnap) {
      FSizeBeforeSnap = clientExtent - FRSizeBeforeSnap;
    } else if (a && clientExtent > FSizeBeforeSnap && a->Align() != Controls::alClient) {
      // The parent now reaches past the bar's far edge, so the bar no longer stands at the border
      // and stops counting as snapped.
      if (clientExtent > axis.End(*this)) {
        FSnappedLeft = false;
        FSnappedRight = false;
      } else {
        // Example for a vertical bar 5 wide, near control at 0, far size 100, remembered size 200:
        // a client width shrunk from 300 to 250 gives max(250 - 100 - 0, minimum) = 150. The near
        // control becomes 250 - 5 - 0 = 245 wide and the bar moves to 245.
        FSizeBeforeSnap = std::max(clientExtent - FRSizeBeforeSnap - axis.Start(*a), FMinSizeBottomRight);
        int32_t extent = clientExtent - t - axis.Start(*a);
        // Exception: only a vertical bar keeps the near control's minimum here.
        if (!axis.IsHorizontal() && axis.MinExtent(*a) > 0) extent = std::max(extent, axis.MinExtent(*a));
        axis.SetExtent(*a, extent);
        axis.SetStart(*this, clientExtent - t);
      }
    }
  }
  if (FSnappedLeft && a && axis.OuterExtent(*parent) < FSizeBeforeSnap)
    FSizeBeforeSnap = std::max(clientExtent - FLSizeBeforeSnap, FMinSizeTopLeft);
}

void TmyElButtonedSplitter::RequestAlign() {
  Themed::TCustomElPanel::RequestAlign();
  // A cursor other than the two split shapes was chosen on purpose and is kept.
  if (Cursor() != Controls::crHSplit && Cursor() != Controls::crVSplit) return;
  const TAlign align = Align();
  SetCursor(align == Controls::alTop || align == Controls::alBottom ? Controls::crVSplit : Controls::crHSplit);
}

}  // namespace myElSplit3
