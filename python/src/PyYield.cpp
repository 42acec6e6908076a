#include "PyYield.h"

#include <cxxabi.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <exception>

#include "PyStrings.h"
#include "rtl/Application.h"
#include "rtl/MessageBox.h"

namespace qxpy {

namespace {

// How often a run looks for Ctrl-C: taking the GIL at every yield would
// stall the walk behind any busy Python thread.
constexpr std::chrono::milliseconds kSignalCheckInterval{20};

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

// The answer the question offers under that name, ASCII case ignored.
Rtl::TModalResult AnswerNamed(std::string name, Rtl::TMsgButtons b) {
  using R = Rtl::TModalResult;
  struct TOffer {
    Rtl::TMsgButtons buttons;
    const char* name;
    R result;
  };
  static const TOffer offers[] = {{Rtl::TMsgButtons::mbOK, "ok", R::mrOk},
                                  {Rtl::TMsgButtons::mbOKCancel, "ok", R::mrOk},
                                  {Rtl::TMsgButtons::mbOKCancel, "cancel", R::mrCancel},
                                  {Rtl::TMsgButtons::mbYesNo, "yes", R::mrYes},
                                  {Rtl::TMsgButtons::mbYesNo, "no", R::mrNo},
                                  {Rtl::TMsgButtons::mbYesNoCancel, "yes", R::mrYes},
                                  {Rtl::TMsgButtons::mbYesNoCancel, "no", R::mrNo},
                                  {Rtl::TMsgButtons::mbYesNoCancel, "cancel", R::mrCancel}};
  const std::string given = name;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string offered;
  for (const TOffer& o : offers) {
    if (o.buttons != b) continue;
    if (name == o.name) return o.result;
    offered += std::string(offered.empty() ? "" : ", ") + "'" + o.name + "'";
  }
  throw py::value_error("the answer to this question is one of " + offered + ", not '" + given + "'");
}

// Taking the GIL back once the interpreter has begun to end makes Python end
// the calling thread on the spot (pthread_exit): the unwinding would run
// through the components' frames, which cannot take it (the process aborts).
// A thread that finds the interpreter ending waits instead, as Python's own
// threads do in later versions, until the process is gone.
void WaitHereIfPythonIsEnding(bool mayWait) {
#if PY_VERSION_HEX >= 0x030D0000
  const bool ending = Py_IsFinalizing() != 0;
#else
  const bool ending = _Py_IsFinalizing() != 0;
#endif
  if (!ending || !mayWait) return;
  for (;;) ::pause();
}

// The GIL, taken back from inside an operation once the interpreter is known
// not to be ending.
class TGilHeld {
public:
  explicit TGilHeld(bool mayWait) : fNotEnding(mayWait) {}

private:
  struct TNotEnding {
    explicit TNotEnding(bool mayWait) { WaitHereIfPythonIsEnding(mayWait); }
  } fNotEnding;  // before the GIL is taken
  py::gil_scoped_acquire fHeld;
};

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
    // This thread's own: runs on other threads, and runs started from a
    // callback of this one, each answer to their own caller.
    Rtl::TScopedThreadProcessMessagesHook yields([this] {
      if (fYieldCheck) fYieldCheck();
      CheckSignals();
    });
    Rtl::TScopedThreadMessageBoxHandler questions([this](const Rtl::TMessageBoxRequest& r) {
      Rtl::TModalResult answer = DefaultAnswer(r.Buttons);
      if (fQuestion.is_none()) return answer;
      WithPython([&] {
        py::object reply = fQuestion(FromString(r.Text), FromString(r.Caption), ButtonsName(r.Buttons));
        // Only a str names a button; anything else is refused like a wrong name.
        answer =
            AnswerNamed(py::cast<std::string>(py::isinstance<py::str>(reply) ? reply : py::repr(reply)), r.Buttons);
      });
      return fType ? DefaultAnswer(r.Buttons) : answer;
    });
    try {
      operation();
    } catch (abi::__forced_unwind&) {
      throw;  // the thread is being ended: the unwinding must go on
    } catch (...) {
      failure = std::current_exception();
    }
    WaitHereIfPythonIsEnding(MayWaitForTheEnd());
  }
  if (fType) {
    PyErr_Restore(fType, fValue, fTrace);
    fType = fValue = fTrace = nullptr;
    throw py::error_already_set();
  }
  if (failure) std::rethrow_exception(failure);
}

void TPythonRun::WithPython(const std::function<void()>& code) {
  const TGilHeld held(MayWaitForTheEnd());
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
  if (std::chrono::steady_clock::now() < fNextSignalCheck) return;
  {
    const TGilHeld held(MayWaitForTheEnd());
    if (!fType && PyErr_CheckSignals() != 0) Fail();
  }
  // Counted from when the GIL was had: a busy thread may have held it long.
  fNextSignalCheck = std::chrono::steady_clock::now() + kSignalCheckInterval;
}

// Needs the interpreter lock and a set Python error; fetching clears the error, so the operation
// can wind down without one pending.
void TPythonRun::Fail() {
  PyErr_Fetch(&fType, &fValue, &fTrace);
  if (fStop) fStop();
}

}  // namespace qxpy
