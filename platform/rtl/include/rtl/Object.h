#pragma once
// The type of an event's Sender. Every object that fires events here is a
// component, so the root object type is the component class.
#include "rtl/Component.h"

namespace Rtl {

using TObject = TComponent;

}  // namespace Rtl
