// Makes the themed base classes known to the class registry, so that a
// descendant's published properties include those of the controls below.
#include "rtl/Published.h"
#include "themed/ElPanel.h"

namespace Themed {

namespace {

void Register() {
  Rtl::RegisterComponentClass<TCustomElPanel>(
      {.Name = u"TCustomElPanel", .Parent = u"TCustomControl", .Abstract = true});
}

// Loading the library makes the class known.
[[maybe_unused]] const bool kRegistered = (Register(), true);

}  // namespace

}  // namespace Themed
