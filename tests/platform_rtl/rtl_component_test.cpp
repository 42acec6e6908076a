/*
 * Checks how components tell each other of their removal and how an owner frees what it owns.
 * Watcher records the notices it gets and Tracked records the order of destruction, so the tests
 * can compare both after the objects are gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rtl/Component.h"

using namespace Rtl;

namespace {
struct Watcher : TComponent {
  using TComponent::TComponent;
  // Once a component is freed, its pointer here may only be compared, not followed.
  std::vector<TComponent*> removed;
  std::vector<String> removedNames;  // as they were when the removal was told
  void Notification(TComponent* c, TOperation op) override {
    if (op != TOperation::opRemove) return;
    removed.push_back(c);
    removedNames.push_back(c->Name());
  }
};
struct Tracked : TComponent {
  Tracked(TComponent* owner, std::vector<int>* log, int id) : TComponent(owner), log_(log), id_(id) {}
  ~Tracked() override { log_->push_back(id_); }
  // The log must outlive the component, whose destructor writes to it, so the test declares it
  // outside the owner's block.
  std::vector<int>* log_;
  int id_;
};
}  // namespace

TEST(Component, FreeNotificationReachesWatcherBeforeDestruction) {
  Watcher w(nullptr);
  auto* other = new TComponent(nullptr);
  other->FreeNotification(&w);
  delete other;
  ASSERT_EQ(w.removed.size(), 1u);
  EXPECT_EQ(w.removed[0], other);
}

TEST(Component, RemovedFreeNotificationIsSilent) {
  Watcher w(nullptr);
  auto* other = new TComponent(nullptr);
  other->FreeNotification(&w);
  other->RemoveFreeNotification(&w);
  delete other;
  EXPECT_TRUE(w.removed.empty());
}

TEST(Component, OwnerFreesOwnedInReverseOrderAndSiblingsHear) {
  std::vector<int> log;
  {
    TComponent owner(nullptr);
    auto* w = new Watcher(&owner);
    new Tracked(&owner, &log, 1);
    new Tracked(&owner, &log, 2);
    EXPECT_EQ(owner.ComponentCount(), 3);
    auto* gone = new TComponent(&owner);
    delete gone;
    ASSERT_EQ(w->removed.size(), 1u);  // a sibling's removal is announced
    // The deleted component took itself off the owner's list, which went from 4 back to 3.
    EXPECT_EQ(owner.ComponentCount(), 3);
  }
  EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

TEST(Component, WatcherDestroyedFirstLeavesNoDanglingLink) {
  Watcher other(nullptr);
  auto* w = new Watcher(nullptr);
  // The name lets the test recognise w after it is deleted.
  w->SetName(u"w");
  other.FreeNotification(w);
  delete w;
  // The watcher told other that it went, once: other drops its link and
  // calls nobody when it goes itself.
  EXPECT_EQ(other.removedNames, std::vector<String>{u"w"});
}
