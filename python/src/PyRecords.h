#pragma once
// The module's records: named tuples that say they live in qxcomponents, and
// their values made without a call into Python, since a walk makes one per file.
#include <pybind11/pybind11.h>

#include <initializer_list>

namespace qxpy {

namespace py = pybind11;

// A named tuple type of the module, with its documentation.
py::object RecordType(const char* name, std::initializer_list<const char*> fields, const char* doc);
// A record of the type holding the values.
py::object MakeRecord(const py::handle& type, const py::tuple& values);
// Holds Python's cycle collector off while many records are made: they hold
// no cycles, and each batch of them would start a collection.
class TNoCollection {
public:
  TNoCollection();
  ~TNoCollection();
  TNoCollection(const TNoCollection&) = delete;
  TNoCollection& operator=(const TNoCollection&) = delete;

private:
  bool fWasEnabled;
};

// The components' date (local time, days since 1899-12-30) as a naive local
// datetime; None for 0, which means none.
py::object LocalDateTime(double oleDate);

}  // namespace qxpy
