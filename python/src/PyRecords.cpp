/*
 * Makes the named tuple types and their values, and converts dates for them. RecordType calls
 * Python once per type; MakeRecord then fills instances directly through the C API. All of it
 * touches Python objects or interpreter state, so the GIL must be held.
 */
#include "PyRecords.h"

#include <datetime.h>

#include <chrono>
#include <cmath>

namespace qxpy {

py::object RecordType(const char* name, std::initializer_list<const char*> fields, const char* doc) {
  py::list names;
  for (const char* f : fields) names.append(f);
  py::object type =
      py::module_::import("collections").attr("namedtuple")(name, names, py::arg("module") = "qxcomponents");
  type.attr("__doc__") = doc;
  return type;
}

py::object MakeRecord(const py::handle& type, const py::tuple& values) {
  // What tuple.__new__ does for a subclass, without the argument tuple.
  auto* t = reinterpret_cast<PyTypeObject*>(type.ptr());
  // The count comes from the values, not from the type's fields, and is not compared with them:
  // callers must pass one value per field, in field order.
  const Py_ssize_t n = PyTuple_GET_SIZE(values.ptr());
  PyObject* record = t->tp_alloc(t, n);
  if (!record) throw py::error_already_set();
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* item = PyTuple_GET_ITEM(values.ptr(), i);
    // PyTuple_SET_ITEM steals a reference, while the source tuple keeps its own.
    Py_INCREF(item);
    PyTuple_SET_ITEM(record, i, item);
  }
  return py::reinterpret_steal<py::object>(record);
}

// PyGC_Disable returns the previous state, so with nested scopes the inner one leaves the
// collector off.
TNoCollection::TNoCollection() : fWasEnabled(PyGC_Disable() != 0) {}

TNoCollection::~TNoCollection() {
  if (fWasEnabled) PyGC_Enable();
}

py::object LocalDateTime(double oleDate) {
  if (oleDate == 0) return py::none();
  if (!PyDateTimeAPI) PyDateTime_IMPORT;
  if (!PyDateTimeAPI) throw py::error_already_set();
  using namespace std::chrono;
  const double wholeDays = std::floor(oleDate);
  auto micros = static_cast<int64_t>(std::llround((oleDate - wholeDays) * 86400e6));
  // For 2.5 this gives 1900-01-01 and 12:00. A fraction just below 1 can round up to 86400000000
  // microseconds; the division carries that into the next day, and the remainder below becomes 0.
  const sys_days day =
      sys_days(year{1899} / December / 30) + days(static_cast<int64_t>(wholeDays)) + days(micros / 86400'000'000);
  micros %= 86400'000'000;
  const year_month_day ymd(day);
  const auto seconds = micros / 1'000'000;
  PyObject* dt = PyDateTime_FromDateAndTime(static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                                            static_cast<int>(unsigned(ymd.day())), static_cast<int>(seconds / 3600),
                                            static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                                            static_cast<int>(micros % 1'000'000));
  // Fails with Python's error for a year outside 1 to 9999.
  if (!dt) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(dt);
}

}  // namespace qxpy
