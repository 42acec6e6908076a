// Makes the themed base classes known to the class registry, so that a
// descendant's published properties include those of the controls below.
#include "rtl/Published.h"

namespace Themed {

namespace {

const bool kRegistered = [] {
  Rtl::TClassInfo panel;
  panel.ClassName = u"TCustomElPanel";
  panel.ParentClassName = u"TCustomControl";
  Rtl::RegisterClass(std::move(panel));
  return true;
}();

}  // namespace

}  // namespace Themed
