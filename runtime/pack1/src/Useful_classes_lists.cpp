/*
 * Bounds-checked access to a list of integer pairs: reading and replacing share one index check
 * that throws before any item is touched, while appending needs none.
 */
#include "Useful_classes.h"

#include "rtl/Exception.h"

namespace Useful_classes {

namespace {
void CheckIndex(int32_t index, int32_t count) {
  if (index < 0 || index >= count) throw Rtl::Exception(u"List index out of bounds (" + Rtl::IntToStr(index) + u")");
}
}  // namespace

double_longint_rec TDoubleLongIntList::GetADouble(int32_t index) const {
  CheckIndex(index, Count());
  return FItems[static_cast<size_t>(index)];
}

int32_t TDoubleLongIntList::Add(int32_t first, int32_t second) {
  FItems.push_back({first, second});
  // The new pair's index, so 0 for the first one added.
  return Count() - 1;
}

void TDoubleLongIntList::Put(int32_t index, const double_longint_rec& item) {
  CheckIndex(index, Count());
  FItems[static_cast<size_t>(index)] = item;
}

}  // namespace Useful_classes
