#pragma once
// The components' failures as Python's exceptions:
// - file and stream errors as the matching OSError subclass, with errno,
//   strerror and filename (FileNotFoundError for a missing file, ...);
//   qxcomponents.FileError names OSError;
// - the components' other failures as qxcomponents.Error, with their message;
// - a call on an object whose operation is running as
//   qxcomponents.BusyError (an Error and a RuntimeError), as is a call the
//   component itself refuses for the same reason (Rtl::EComponentBusy);
// - problems an operation goes on after as warnings of
//   qxcomponents.ComponentWarning, where no callback takes them.
#include <pybind11/pybind11.h>

#include <string>

#include "rtl/String.h"

namespace qxpy {

void RegisterErrors(pybind11::module_& m);
[[noreturn]] void RaiseBusy(const std::string& message);
// Raises the OSError subclass of the error number for the file.
[[noreturn]] void RaiseOSError(int error, const pybind11::handle& fileName);
// Raises unless path names a regular file (or a link to one) that can be
// examined.
void RequireFile(const pybind11::handle& path);
// Raises unless path names a folder.
void RequireFolder(const pybind11::handle& path);
// Issues a ComponentWarning from the caller's line (GIL held); raises when
// the warning filters turn it into an error.
void Warn(const Rtl::String& message);

}  // namespace qxpy
