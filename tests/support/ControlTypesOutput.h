#pragma once
// Readable failure output for the control library's value types.
#include <ostream>
#include "controls/Types.h"

namespace Controls {
inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}
}  // namespace Controls
