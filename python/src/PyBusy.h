#pragma once
// One operation at a time on an object of the module. Operations run without
// the GIL; while one runs, a callback or another thread that touches the same
// object gets BusyError naming the operation, never a half-changed component.
// The flag is read and written with the GIL held only, so it needs no lock.
#include <pybind11/pybind11.h>

#include <string>

namespace qxpy {

class TBusy {
public:
  // stoppable: the class has a stop() that may be called meanwhile.
  explicit TBusy(const char* className, bool stoppable = true) : fClass(className), fStoppable(stoppable) {}
  // Raises BusyError when an operation runs.
  void CheckIdle() const;
  // For an operation that outlives a call (a scan): raises BusyError when
  // another runs, else marks this one running until End.
  void Begin(const char* operation) {
    CheckIdle();
    fOperation = operation;
  }
  void End() { fOperation = nullptr; }

  // Marks the object busy with one operation, raising BusyError when
  // another already runs.
  class TScope {
  public:
    TScope(TBusy& busy, const char* operation) : fBusy(busy) { busy.Begin(operation); }
    ~TScope() { fBusy.End(); }
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

  private:
    TBusy& fBusy;
  };

private:
  const char* fClass;
  bool fStoppable;
  const char* fOperation = nullptr;
};

// A callback attribute (a callable or None) that, like the other
// attributes, cannot change while the object's operation runs.
template <typename Class>
void CallbackProperty(pybind11::class_<Class>& c, const char* name, pybind11::object Class::*member, const char* doc) {
  c.def_property(
      name,
      [member](const Class& self) {
        self.Busy().CheckIdle();
        return self.*member;
      },
      [member, name](Class& self, const pybind11::object& value) {
        self.Busy().CheckIdle();
        if (!value.is_none() && !PyCallable_Check(value.ptr()))
          throw pybind11::type_error(std::string(name) + " must be callable or None");
        self.*member = value;
      },
      doc);
}

}  // namespace qxpy
