#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "PyErrors.h"

PYBIND11_MODULE(_qxcomponents, m) {
  m.doc() = "The extension behind qxcomponents; import qxcomponents instead.";
  m.attr("__version__") = QX_VERSION;
  // Everything is used through the package, so its types say they live
  // there: the bindings take the module's name for their types' names.
  pybind11::object name = m.attr("__name__");
  m.attr("__name__") = "qxcomponents";
  qxpy::RegisterErrors(m);
  qxpy::BindIterator(m);
  qxpy::BindSourceText(m);
  qxpy::BindChunker(m);
  qxpy::BindComparer(m);
  m.attr("__name__") = name;
}
