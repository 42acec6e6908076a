// TElHook: observes the messages of a control through its message observers.
#include "themed/ElHook.h"

namespace Themed {

TElHook::TElHook(Rtl::TComponent* AOwner) : Rtl::TComponent(AOwner) {}

// The base class's Destroying() comes first and FControl is cleared last, because Detach and the
// free-notification call both still need the pointer.
TElHook::~TElHook() {
  Destroying();
  Detach();
  if (FControl && !FControl->IsDestroying()) FControl->RemoveFreeNotification(this);
  FControl = nullptr;
}

Rtl::String TElHook::ClassName() const { return u"TElHook"; }

void TElHook::SetControl(Controls::TControl* Value) {
  if (Value == FControl) return;
  // The observer id belongs to the old control, so it has to be given back before FControl
  // changes. Detach also zeroes the id; left nonzero, it would make Attach return early and the
  // new control would not be observed.
  Detach();
  if (FControl && !FControl->IsDestroying()) FControl->RemoveFreeNotification(this);
  FControl = Value;
  if (FControl) FControl->FreeNotification(this);
  if (FActive) Attach();
}

void TElHook::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (FActive) Attach();
  else Detach();
}

void TElHook::Attach() {
  // A nonzero id means already attached, so a second call registers nothing. Without a control,
  // SetActive(true) only records the flag and SetControl attaches later.
  if (!FControl || FObserverId != 0) return;
  FObserverId = FControl->AddMessageObserver(
      [this](Controls::TMessage& Msg, bool& Handled) {
        if (OnBeforeProcess) OnBeforeProcess(this, Msg, Handled);
      },
      [this](Controls::TMessage& Msg, bool& Handled) {
        if (OnAfterProcess) OnAfterProcess(this, Msg, Handled);
      });
}

void TElHook::Detach() {
  if (FControl && FObserverId != 0) FControl->RemoveMessageObserver(FObserverId);
  FObserverId = 0;
}

void TElHook::Notification(Rtl::TComponent* AComponent, Rtl::TOperation Operation) {
  Rtl::TComponent::Notification(AComponent, Operation);
  if (Operation == Rtl::TOperation::opRemove && AComponent == FControl) {
    // The control is being destroyed; its observer list is gone with it.
    FControl = nullptr;
    FObserverId = 0;
  }
}

}  // namespace Themed
