#include "PyStrings.h"

#include <algorithm>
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

namespace {

// The str of a text without surrogates, made in the narrowest kind that holds
// it, as the codec would but without its per-character error checks; nullptr
// for a text with surrogates.
template <typename Unit>
PyObject* Narrowed(Rtl::StringView text, char16_t widest) {
  PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(text.size()), widest);
  if (!s) throw py::error_already_set();
  auto* out = static_cast<Unit*>(PyUnicode_DATA(s));
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<Unit>(text[i]);
  return s;
}

}  // namespace

py::str FromString(Rtl::StringView text) {
  char16_t widest = 0;
  bool surrogates = false;
  for (char16_t c : text) {
    widest = std::max(widest, c);
    surrogates = surrogates || (c >= 0xD800 && c <= 0xDFFF);
  }
  if (!surrogates) {
    PyObject* s = widest < 0x100 ? Narrowed<Py_UCS1>(text, widest) : Narrowed<Py_UCS2>(text, widest);
    return py::reinterpret_steal<py::str>(s);
  }
  int byteorder = -1;  // little-endian, no mark expected
  PyObject* s = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text.data()),
                                      static_cast<Py_ssize_t>(text.size() * 2), "surrogatepass", &byteorder);
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

}  // namespace qxpy
