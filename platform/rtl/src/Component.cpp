/*
 * Keeps the ownership tree of components and the notices that let them drop pointers to each
 * other. An owner holds its components in FComponents and deletes them when it is destroyed; each
 * component points back through FOwner, and insertion and removal keep both ends in step.
 * Components outside that relation link through FFreeNotifies, which is kept on both sides so that
 * whichever dies first can tell the other. Destruction marks the whole subtree, notifies the
 * linked components, deletes the owned ones and finally leaves the owner.
 */
#include "rtl/Component.h"

#include <algorithm>

namespace Rtl {

TComponent::TComponent(TComponent* AOwner) {
  // This runs before any derived constructor, so whoever hears of the insertion sees only the
  // TComponent part of the new object.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell everyone who asked; each may remove itself from the list meanwhile.
  while (!FFreeNotifies.empty()) {
    TComponent* c = FFreeNotifies.back();
    // The entry is taken off before the call, so the loop ends even if the notified component
    // changes this list.
    FFreeNotifies.pop_back();
    c->RemoveNotifyLink(this);
    c->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

String TComponent::ClassName() const { return u"TComponent"; }

TComponent* TComponent::FindComponent(StringView name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->Name(), name)) return c;
  return nullptr;
}

int32_t TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& v = FOwner->FComponents;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int32_t>(it - v.begin());
}

void TComponent::SetName(const String& value) { FName = value; }

void TComponent::NotifyOwnedAndOwner(TComponent* AComponent, TOperation Operation) {
  // Like the class library: the owner and every component it owns hear of
  // insertions and removals among them.
  Notification(AComponent, Operation);
  // A Notification handler may insert or remove components, which would invalidate iterators into
  // FComponents; the loop walks a copy.
  std::vector<TComponent*> copy = FComponents;
  for (TComponent* c : copy)
    if (c != AComponent) c->Notification(AComponent, Operation);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // A component has at most one owner, so the former one lets go first.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (IsDesigning()) AComponent->SetDesigning(true);
  NotifyOwnedAndOwner(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it == FComponents.end()) return;
  NotifyOwnedAndOwner(AComponent, TOperation::opRemove);
  // The handlers just called may have changed the vector, so the earlier iterator can't be used
  // for the erase.
  it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    // Components go in reverse order of insertion. They are deleted here, so an owned component
    // must come from new or leave its owner beforehand.
    TComponent* c = FComponents.back();
    // The child removes itself from FComponents in its destructor.
    delete c;
    if (!FComponents.empty() && FComponents.back() == c) FComponents.pop_back();
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    // The mutual call ends because this side is already recorded: the call back to it finds the
    // entry and does nothing.
    AComponent->FreeNotification(this);  // both sides know, so either may go first
  }
}

void TComponent::RemoveNotifyLink(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotifyLink(AComponent);
  AComponent->RemoveNotifyLink(this);
}

void TComponent::SetDesigning(bool value, bool setChildren) {
  if (value) FComponentState |= csDesigning;
  else FComponentState &= ~static_cast<uint32_t>(csDesigning);
  if (setChildren)
    for (TComponent* c : FComponents) c->SetDesigning(value, true);
}

void TComponent::SetLoadingState(bool value) {
  if (value) FComponentState |= (csLoading | csReading);
  else FComponentState &= ~static_cast<uint32_t>(csLoading | csReading);
}

void TComponent::Destroying() {
  if (IsDestroying()) return;
  FComponentState |= csDestroying;
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::Loaded() { FComponentState &= ~static_cast<uint32_t>(csLoading); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  (void)AComponent;
  (void)Operation;
}

}  // namespace Rtl
