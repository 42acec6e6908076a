#pragma once
// A yield hook for one scope: what Application()->ProcessMessages runs, and
// so what every long loop's MyYieldProcess calls (to count the yields, or to
// call Stop from inside the loop). The hook before it comes back afterwards.
#include <utility>

#include "rtl/Application.h"

namespace QxTest {

class YieldHookScope {
public:
  explicit YieldHookScope(Rtl::TApplication::TProcessMessagesHook hook)
      : previous_(Rtl::Application()->ProcessMessagesHook()) {
    Rtl::Application()->SetProcessMessagesHook(std::move(hook));
  }
  ~YieldHookScope() { Rtl::Application()->SetProcessMessagesHook(std::move(previous_)); }
  YieldHookScope(const YieldHookScope&) = delete;
  YieldHookScope& operator=(const YieldHookScope&) = delete;

private:
  Rtl::TApplication::TProcessMessagesHook previous_;
};

}  // namespace QxTest
