#include "PyBusy.h"

#include <string>

#include "PyErrors.h"

namespace qxpy {

void TBusy::CheckIdle() const {
  if (!fOperation) return;
  RaiseBusy(std::string(fClass) + "." + fOperation + "() is running on this object; only stop() may be called on it " +
            "until it returns");
}

TBusy::TScope::TScope(TBusy& busy, const char* operation) : fBusy(busy) {
  busy.CheckIdle();
  busy.fOperation = operation;
}

}  // namespace qxpy
