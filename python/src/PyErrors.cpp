/*
 * Turns failures of the components into Python exceptions. RegisterErrors has to run first: it
 * makes the types that RaiseBusy and Warn use and installs the translator that pybind11 calls for
 * C++ exceptions leaving a bound function. For file and stream errors the error number is
 * recovered from the wording of the message and handed to OSError. The Raise and Require helpers
 * set Python's error and then throw error_already_set, so they need the GIL.
 */
#include "PyErrors.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "PyStrings.h"
#include "rtl/Exception.h"
#include "rtl/OperationGuard.h"

namespace qxpy {

namespace {

// Live as long as the process: the translator may run until the end.
py::handle busyError;
py::handle componentWarning;

struct TFileFailure {
  int error = 0;
  Rtl::String fileName;
};

// The components word every file error as `<what> "<file name>": <reason>`
// with the system's reason for the error number.
std::optional<TFileFailure> ParseFileErrorText(const Rtl::String& text) {
  // The name runs from the first quote to the last quote followed by a colon and a space, so
  // quotes inside it survive. In: Cannot open file "a": Permission denied, open is 17 and close
  // 19, so the name is a and the reason starts at 22.
  const size_t open = text.find(u'"');
  const size_t close = text.rfind(u"\": ");
  if (open == Rtl::String::npos || close == Rtl::String::npos || close <= open) return std::nullopt;
  const std::string reason = Rtl::ToUtf8(Rtl::StringView(text).substr(close + 3));
  // A reason that is no system wording, such as "not a regular file", matches no number, and the
  // caller falls back to a plain OSError.
  for (int e = 1; e < 200; ++e)
    if (reason == std::strerror(e)) return TFileFailure{e, text.substr(open + 1, close - open - 1)};
  return std::nullopt;
}

void SetOSError(int error, const py::handle& fileName) {
  // OSError itself picks the subclass of the error number.
  py::object e = py::handle(PyExc_OSError)(error, std::strerror(error), fileName);
  // The instance may be of a subclass, IsADirectoryError for EISDIR, so its own type is set rather
  // than OSError.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(e.ptr())), e.ptr());
}

void SetFileFailure(const Rtl::Exception& e) {
  // Without a recognised number the exception holds just the message, and its errno and filename
  // are None.
  if (std::optional<TFileFailure> f = ParseFileErrorText(e.Message())) SetOSError(f->error, FromString(f->fileName));
  else PyErr_SetObject(PyExc_OSError, FromString(e.Message()).ptr());
}

}  // namespace

void RaiseBusy(const std::string& message) {
  PyErr_SetString(busyError.ptr(), message.c_str());
  throw py::error_already_set();
}

void RaiseOSError(int error, const py::handle& fileName) {
  SetOSError(error, fileName);
  throw py::error_already_set();
}

void RequireFile(const py::handle& path) {
  // These references are released and never dropped: a static py::object would drop them at
  // process exit, after the interpreter has ended.
  static const py::handle stat = py::object(py::module_::import("os").attr("stat")).release();
  static const py::handle isDir = py::object(py::module_::import("stat").attr("S_ISDIR")).release();
  static const py::handle isRegular = py::object(py::module_::import("stat").attr("S_ISREG")).release();
  // os.stat follows links and itself raises for a missing path; that error passes through
  // unchanged.
  py::object st = stat(path);
  if (py::cast<bool>(isDir(st.attr("st_mode")))) RaiseOSError(EISDIR, path);
  // The components read regular files only; a FIFO or a device is refused
  // in their words.
  if (!py::cast<bool>(isRegular(st.attr("st_mode")))) {
    const Rtl::String message = u"Cannot open file \"" + ToPathString(path) + u"\": not a regular file";
    PyErr_SetObject(PyExc_OSError, FromString(message).ptr());
    throw py::error_already_set();
  }
}

void RequireFolder(const py::handle& path) {
  static const py::handle stat = py::object(py::module_::import("os").attr("stat")).release();
  static const py::handle isDir = py::object(py::module_::import("stat").attr("S_ISDIR")).release();
  py::object st = stat(path);
  if (!py::cast<bool>(isDir(st.attr("st_mode")))) RaiseOSError(ENOTDIR, path);
}

void Warn(const Rtl::String& message) {
  if (PyErr_WarnEx(componentWarning.ptr(), Rtl::ToUtf8(message).c_str(), 1) != 0) throw py::error_already_set();
}

void RegisterErrors(py::module_& m) {
  static py::handle error = py::exception<Rtl::Exception>(m, "Error").release();
  error.attr("__doc__") = "A failure of a component, with its message.";
  m.attr("FileError") = py::handle(PyExc_OSError);
  {
    py::tuple bases = py::make_tuple(error, py::handle(PyExc_RuntimeError));
    busyError = PyErr_NewExceptionWithDoc("qxcomponents.BusyError",
                                          "A call on an object whose operation is running (from one of its callbacks "
                                          "or another thread); only stop(), where the class has one, may be called "
                                          "then. The message names the operation under way.",
                                          bases.ptr(), nullptr);
    if (!busyError) throw py::error_already_set();
    // The attribute takes its own reference; the handle keeps the first, so the type stays alive
    // even if the attribute is deleted.
    m.attr("BusyError") = busyError;
  }
  componentWarning = PyErr_NewExceptionWithDoc(
      "qxcomponents.ComponentWarning",
      "A problem an operation went on after (a folder that cannot be read, a damaged archive, a refused entry), "
      "issued when no callback takes it.",
      PyExc_UserWarning, nullptr);
  if (!componentWarning) throw py::error_already_set();
  m.attr("ComponentWarning") = componentWarning;
  // The order of the catches matters: Rtl::Exception is a base of the stream and OS errors, so its
  // catch must stay last. An exception that matches none leaves the lambda, and pybind11 offers it
  // to its other translators.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const Rtl::EComponentBusy& e) {
      // The component's own refusal of a call from inside its operation.
      PyErr_SetObject(busyError.ptr(), FromString(e.Message()).ptr());
    } catch (const Rtl::EStreamError& e) {
      SetFileFailure(e);
    } catch (const Rtl::EOSError& e) {
      SetFileFailure(e);
    } catch (const Rtl::Exception& e) {
      PyErr_SetObject(error.ptr(), FromString(e.Message()).ptr());
    }
  });
}

}  // namespace qxpy
