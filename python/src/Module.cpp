/*
 * Builds the Python module qxcomponents: first the exception types and their translator, then the
 * classes and functions of the components.
 */
#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "PyErrors.h"

PYBIND11_MODULE(qxcomponents, m) {
  m.doc() =
      "The non-visual QX components: the file and folder iterator with favourites, the source-text loader, "
      "the chunk set writer and restorer, and the file comparer.";
  qxpy::RegisterErrors(m);
  qxpy::BindIterator(m);
  qxpy::BindSourceText(m);
  qxpy::BindChunker(m);
  qxpy::BindComparer(m);
}
