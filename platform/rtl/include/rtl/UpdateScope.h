#pragma once
// A string list held in BeginUpdate for a scope and released by EndUpdate
// however the scope is left, an error included.
#include "rtl/StringList.h"

namespace Rtl {

class TUpdateScope {
public:
  explicit TUpdateScope(TStrings& strings) : FStrings(strings) { FStrings.BeginUpdate(); }
  ~TUpdateScope() { FStrings.EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
  TStrings& FStrings;
};

}  // namespace Rtl
