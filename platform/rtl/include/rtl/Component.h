#pragma once
// The component model: ownership, names, free notification, loading state.
#include <cstdint>
#include <vector>
#include "rtl/String.h"

namespace Rtl {

enum class TOperation { opInsert, opRemove };

enum TComponentStateFlag : uint32_t {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
  csDestroying = 1u << 3,
  csDesigning = 1u << 4,
};
using TComponentState = uint32_t;

class TComponent {
public:
  explicit TComponent(TComponent* AOwner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // The registered class name ("TComponent" here); subclasses override it.
  virtual String ClassName() const;

  TComponent* Owner() const { return FOwner; }
  int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
  TComponent* Components(int32_t i) const { return FComponents.at(static_cast<size_t>(i)); }
  TComponent* FindComponent(StringView name) const;
  int32_t ComponentIndex() const;

  const String& Name() const { return FName; }
  virtual void SetName(const String& value);
  int64_t Tag() const { return FTag; }
  void SetTag(int64_t v) { FTag = v; }

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, last first.
  void DestroyComponents();

  // AComponent gets Notification(this, opRemove) before this is destroyed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  TComponentState ComponentState() const { return FComponentState; }
  bool IsLoading() const { return (FComponentState & csLoading) != 0; }
  bool IsDesigning() const { return (FComponentState & csDesigning) != 0; }
  bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }
  void SetDesigning(bool value, bool setChildren = true);
  // Used by the form reader: loading is set on every component it creates.
  void SetLoadingState(bool value);
  // Marks the component (and what it owns) as being destroyed. Destructors
  // of subclasses call it first so that notifications see the state.
  void Destroying();

  // Called once a form reader has assigned every property and reference.
  virtual void Loaded();

protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  friend class TComponentNotifier;

private:
  void NotifyOwnedAndOwner(TComponent* AComponent, TOperation Operation);
  void RemoveNotifyLink(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  String FName;
  int64_t FTag = 0;
  TComponentState FComponentState = 0;
};

// Lets platform code deliver a notification without friendship per class.
class TComponentNotifier {
public:
  static void Notify(TComponent* target, TComponent* AComponent, TOperation op) {
    target->Notification(AComponent, op);
  }
};

}  // namespace Rtl
