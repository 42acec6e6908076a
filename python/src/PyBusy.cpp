/*
 * Builds the message of the BusyError that a call gets when another operation holds the object.
 */
#include "PyBusy.h"

#include <string>

#include "PyErrors.h"

namespace qxpy {

void TBusy::CheckIdle() const {
  if (!fOperation) return;
  RaiseBusy(std::string(fClass) + "." + fOperation + "() is running on this object; " +
            (fStoppable ? "only stop() may be called on it until it returns" : "wait until it returns"));
}

}  // namespace qxpy
