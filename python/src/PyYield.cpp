/*
 * Runs a component's operation without the interpreter lock and takes the lock back for callbacks,
 * questions and signal checks. The first Python error is stored and the operation is asked to
 * stop; Run raises the error once the operation has ended. A process-wide mutex lets one operation
 * run at a time.
 */
#include "PyYield.h"

#include <exception>
#include <mutex>

#include "PyStrings.h"
#include "rtl/Application.h"
#include "rtl/MessageBox.h"

namespace qxpy {

namespace {

// The components run on one thread at a time: their yield hook and question
// handler are process-wide.
std::mutex& OperationLock() {
  static std::mutex lock;
  return lock;
}

const char* ButtonsName(Rtl::TMsgButtons b) {
  switch (b) {
    case Rtl::TMsgButtons::mbOK: return "ok";
    case Rtl::TMsgButtons::mbOKCancel: return "ok_cancel";
    case Rtl::TMsgButtons::mbYesNo: return "yes_no";
    case Rtl::TMsgButtons::mbYesNoCancel: return "yes_no_cancel";
  }
  return "ok";
}

// Used when there is no question callable or it failed. A Yes/No box has no cancel button, so its
// answer is no.
Rtl::TModalResult DefaultAnswer(Rtl::TMsgButtons b) {
  if (b == Rtl::TMsgButtons::mbOK) return Rtl::TModalResult::mrOk;
  if (b == Rtl::TMsgButtons::mbYesNo) return Rtl::TModalResult::mrNo;
  return Rtl::TModalResult::mrCancel;
}

Rtl::TModalResult AnswerNamed(const std::string& name, Rtl::TMsgButtons b) {
  struct TName {
    const char* name;
    Rtl::TModalResult result;
  };
  static const TName names[] = {{"ok", Rtl::TModalResult::mrOk},
                                {"cancel", Rtl::TModalResult::mrCancel},
                                {"yes", Rtl::TModalResult::mrYes},
                                {"no", Rtl::TModalResult::mrNo}};
  for (const TName& n : names)
    if (name == n.name) return n.result;
  throw py::value_error("a question's answer is one of 'ok', 'cancel', 'yes', 'no', not '" + name + "' (buttons: " +
                        ButtonsName(b) + ")");
}

}  // namespace

// Returns the value unchanged so that the check can be used inside an expression.
py::object OptionalCallable(const py::object& value, const char* name) {
  if (!value.is_none() && !PyCallable_Check(value.ptr()))
    throw py::type_error(std::string(name) + " must be callable or None");
  return value;
}

TPythonRun::TPythonRun(std::function<void()> stop, py::object question)
    : fStop(std::move(stop)), fQuestion(OptionalCallable(question, "question")) {}

void TPythonRun::Run(const std::function<void()>& operation) {
  std::exception_ptr failure;
  {
    py::gil_scoped_release released;
    // Taken after the interpreter lock is released: a thread waiting here while holding that lock
    // would block the running operation's callbacks, and neither could go on.
    std::lock_guard<std::mutex> one(OperationLock());
    Rtl::TApplication& app = *Rtl::Application();
    auto previousHook = app.ProcessMessagesHook();
    app.SetProcessMessagesHook([this] { CheckSignals(); });
    Rtl::TScopedMessageBoxHandler questions([this](const Rtl::TMessageBoxRequest& r) {
      Rtl::TModalResult answer = DefaultAnswer(r.Buttons);
      if (fQuestion.is_none()) return answer;
      WithPython([&] {
        py::object reply = fQuestion(FromString(r.Text), FromString(r.Caption), ButtonsName(r.Buttons));
        answer = AnswerNamed(py::cast<std::string>(py::str(reply)), r.Buttons);
      });
      // After a Python error the default answer is given, since the operation still needs one to
      // reach its end.
      return fType ? DefaultAnswer(r.Buttons) : answer;
    });
    try {
      operation();
    } catch (...) {
      failure = std::current_exception();
    }
    app.SetProcessMessagesHook(std::move(previousHook));
  }
  // A stored Python error goes before a C++ failure, which may merely follow from the stop.
  if (fType) {
    PyErr_Restore(fType, fValue, fTrace);
    // PyErr_Restore took over the references, so they must not be used again.
    fType = fValue = fTrace = nullptr;
    throw py::error_already_set();
  }
  if (failure) std::rethrow_exception(failure);
}

void TPythonRun::WithPython(const std::function<void()>& code) {
  py::gil_scoped_acquire held;
  // After the first error no further callback runs, which keeps that error from being overwritten.
  if (fType) return;
  try {
    code();
  } catch (py::error_already_set& e) {
    e.restore();
    Fail();
  } catch (py::builtin_exception& e) {
    e.set_error();
    Fail();
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
    Fail();
  }
}

void TPythonRun::CheckSignals() {
  py::gil_scoped_acquire held;
  if (fType) return;
  if (PyErr_CheckSignals() != 0) Fail();
}

// Needs the interpreter lock and a set Python error; fetching clears the error, so the operation
// can wind down without one pending.
void TPythonRun::Fail() {
  PyErr_Fetch(&fType, &fValue, &fTrace);
  if (fStop) fStop();
}

}  // namespace qxpy
