#pragma once
// The components' exceptions as Python exceptions that carry their message:
// qxcomponents.Error for the components' own failures, and
// qxcomponents.FileError (also an OSError) for file and stream errors.
// qxcomponents.BusyError (an Error and a RuntimeError) is raised by a call on
// an object whose operation is running.
#include <pybind11/pybind11.h>

#include <string>

namespace qxpy {

void RegisterErrors(pybind11::module_& m);
[[noreturn]] void RaiseBusy(const std::string& message);

}  // namespace qxpy
