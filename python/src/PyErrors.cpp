#include "PyErrors.h"

#include "PyStrings.h"
#include "rtl/Exception.h"

namespace qxpy {

namespace {
py::handle busyError;
}  // namespace

void RaiseBusy(const std::string& message) {
  PyErr_SetString(busyError.ptr(), message.c_str());
  throw py::error_already_set();
}

void RegisterErrors(py::module_& m) {
  // Both live as long as the process: the translator may run until the end.
  static py::handle error = py::exception<Rtl::Exception>(m, "Error").release();
  static py::handle fileError;
  {
    py::tuple bases = py::make_tuple(py::module_::import("builtins").attr("OSError"), error);
    fileError = PyErr_NewExceptionWithDoc(
        "qxcomponents.FileError", "A file or stream error of a component (also an OSError).", bases.ptr(), nullptr);
    if (!fileError) throw py::error_already_set();
    m.attr("FileError") = fileError;
  }
  {
    py::tuple bases = py::make_tuple(error, py::module_::import("builtins").attr("RuntimeError"));
    busyError = PyErr_NewExceptionWithDoc("qxcomponents.BusyError",
                                          "A call on an object whose operation is running (from one of its callbacks "
                                          "or another thread).",
                                          bases.ptr(), nullptr);
    if (!busyError) throw py::error_already_set();
    m.attr("BusyError") = busyError;
  }
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const Rtl::EStreamError& e) {
      PyErr_SetObject(fileError.ptr(), FromString(e.Message()).ptr());
    } catch (const Rtl::EOSError& e) {
      PyErr_SetObject(fileError.ptr(), FromString(e.Message()).ptr());
    } catch (const Rtl::Exception& e) {
      PyErr_SetObject(error.ptr(), FromString(e.Message()).ptr());
    }
  });
}

}  // namespace qxpy
