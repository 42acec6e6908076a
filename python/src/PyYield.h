#pragma once
// Runs one long component operation without the GIL. The components yield to
// their host through the application's message hook; there the run takes the
// GIL back now and then to look for Ctrl-C, and Python callbacks run with it
// held. Runs on several threads, or nested in a callback, are independent. A
// KeyboardInterrupt, or an exception raised by a callback, stops the
// component through the given stop function and is raised again once the
// operation has returned.
#include <pybind11/pybind11.h>

#include <chrono>
#include <functional>

namespace qxpy {

namespace py = pybind11;

class TPythonRun {
public:
  // question: a Python callable (text, caption, buttons) -> answer name, or
  // None to answer every question "cancel" (a notice "ok"). An answer that
  // is not one of the offered buttons raises ValueError.
  explicit TPythonRun(std::function<void()> stop, py::object question = py::none());
  TPythonRun(const TPythonRun&) = delete;
  TPythonRun& operator=(const TPythonRun&) = delete;

  // Runs the operation (called with the GIL held; the operation itself runs
  // without it) and raises what stopped it.
  void Run(const std::function<void()>& operation);
  // Called at every yield of the operation, on its thread, without the GIL
  // (to stop the component from there); set before Run.
  void SetYieldCheck(std::function<void()> check) { fYieldCheck = std::move(check); }
  // Runs Python code from inside the operation, with the GIL; after a
  // failure nothing more runs.
  void WithPython(const std::function<void()>& code);

private:
  // Whether this thread may wait for the process's end where Python is
  // ending. A run with a yield check is driven by another thread, which may
  // be waiting for it to end: it must not wait then.
  bool MayWaitForTheEnd() const { return !fYieldCheck; }
  // Records the Python error in hand (GIL held) and stops the operation.
  void Fail();
  void CheckSignals();

  std::function<void()> fStop;
  std::function<void()> fYieldCheck;
  std::chrono::steady_clock::time_point fNextSignalCheck{};
  py::object fQuestion;
  PyObject* fType = nullptr;
  PyObject* fValue = nullptr;
  PyObject* fTrace = nullptr;
};

// A None-or-callable argument as a callable or None, raising TypeError
// naming the argument otherwise.
py::object OptionalCallable(const py::object& value, const char* name);

}  // namespace qxpy
