#pragma once
// The components' exceptions as Python exceptions that carry their message:
// qxcomponents.Error for the components' own failures, and
// qxcomponents.FileError (also an OSError) for file and stream errors.
#include <pybind11/pybind11.h>

namespace qxpy {

void RegisterErrors(pybind11::module_& m);

}  // namespace qxpy
