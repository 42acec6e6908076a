#include "PyStrings.h"

#include <cstring>

namespace qxpy {

Rtl::String ToString(const py::handle& text) {
  if (!PyUnicode_Check(text.ptr())) throw py::type_error("expected a str");
  py::object bytes =
      py::reinterpret_steal<py::object>(PyUnicode_AsEncodedString(text.ptr(), "utf-16-le", "surrogatepass"));
  if (!bytes) throw py::error_already_set();
  char* data = nullptr;
  Py_ssize_t size = 0;
  PyBytes_AsStringAndSize(bytes.ptr(), &data, &size);
  Rtl::String result(static_cast<size_t>(size) / 2, u'\0');
  std::memcpy(result.data(), data, result.size() * 2);
  return result;
}

Rtl::String ToPathString(const py::handle& path) {
  static const py::handle fsdecode = py::object(py::module_::import("os").attr("fsdecode")).release();
  return ToString(fsdecode(path));
}

py::str FromString(Rtl::StringView text) {
  int byteorder = -1;  // little-endian, no mark expected
  PyObject* s = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text.data()),
                                      static_cast<Py_ssize_t>(text.size() * 2), "surrogatepass", &byteorder);
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

}  // namespace qxpy
