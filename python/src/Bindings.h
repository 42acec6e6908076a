#pragma once
// One binding function per component.
#include <pybind11/pybind11.h>

namespace qxpy {

void BindIterator(pybind11::module_& m);
void BindSourceText(pybind11::module_& m);
void BindChunker(pybind11::module_& m);
void BindComparer(pybind11::module_& m);

}  // namespace qxpy
