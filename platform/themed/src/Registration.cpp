// Makes the themed base classes known to the class registry, so that a
// descendant's published properties include those of the controls below.
#include "rtl/Published.h"
#include "themed/ElPanel.h"

namespace Themed {

namespace {

const bool kRegistered = [] {
  Rtl::RegisterComponentClass<TCustomElPanel>(
      {.Name = u"TCustomElPanel", .Parent = u"TCustomControl", .Abstract = true});
  return true;
}();

}  // namespace

}  // namespace Themed
