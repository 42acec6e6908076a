#pragma once
// Python strings and paths to the components' UTF-16 strings and back. Lone
// surrogates pass both ways, so a file name that is not valid UTF-8 (held as
// U+DC80..U+DCFF, as Python's own file names hold it) opens again.
#include <pybind11/pybind11.h>

#include "rtl/String.h"

namespace qxpy {

namespace py = pybind11;

Rtl::String ToString(const py::handle& text);
// A str, bytes or os.PathLike file name.
Rtl::String ToPathString(const py::handle& path);
py::str FromString(Rtl::StringView text);

}  // namespace qxpy
