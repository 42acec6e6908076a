#pragma once
// TElHook: watches the messages of another control.
#include "controls/Controls.h"
#include "rtl/Component.h"

namespace Themed {

using TElHookEvent = std::function<void(Rtl::TObject* Sender, Controls::TMessage& Msg, bool& Handled)>;

class TElHook : public Rtl::TComponent {
public:
  explicit TElHook(Rtl::TComponent* AOwner);
  ~TElHook() override;
  Rtl::String ClassName() const override;

  Controls::TControl* Control() const { return FControl; }
  // The hook lets go of a control that is freed.
  void SetControl(Controls::TControl* Value);
  bool Active() const { return FActive; }
  void SetActive(bool Value);

  // Before the control handles a message; Handled true keeps it from it.
  TElHookEvent OnBeforeProcess;
  // After the control has handled a message (a visibility change, say).
  TElHookEvent OnAfterProcess;

protected:
  void Notification(Rtl::TComponent* AComponent, Rtl::TOperation Operation) override;

private:
  void Attach();
  void Detach();
  Controls::TControl* FControl = nullptr;
  bool FActive = false;
  int32_t FObserverId = 0;
};

}  // namespace Themed
