// qxcomponents.compare_files: how far two files match.
#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "PyErrors.h"
#include "PyRecords.h"
#include "PyStrings.h"
#include "PyYield.h"
#include "file_comparer.h"

namespace qxpy {

// Binds one free function and its result type. Each call builds its own component, so calls share
// nothing but the record type and no busy guard is needed.
void BindComparer(py::module_& m) {
  // Kept for the life of the process: nothing may release it after the interpreter has gone.
  static const py::handle result =
      RecordType("Comparison",
                 {"percent", "attributes", "dates", "sizes", "contents", "line_breaks_ignored", "identical"},
                 "What compare_files found: how much of the contents match (percent), whether attributes, "
                 "last-write times, sizes and contents match, whether line breaks were skipped, and whether the "
                 "contents also end together.")
          .release();
  m.def(
      "compare_files",
      [](const py::object& file1, const py::object& file2, bool ignore_line_breaks, const py::object& on_progress) {
        // The component takes a missing file for 0 % alike.
        RequireFile(file1);
        RequireFile(file2);
        // Declared before run, whose stop action refers to it, so that it is destroyed after run.
        file_comparer::TFileComparer comparer(nullptr);
        comparer.SetFile1(ToPathString(file1));
        comparer.SetFile2(ToPathString(file2));
        comparer.SetSilentComparison(true);
        TPythonRun run([&comparer] { comparer.Stop(); });
        // The event is set only for a callable, so a comparison without one makes no progress
        // calls into Python.
        if (!OptionalCallable(on_progress, "on_progress").is_none())
          comparer.OnCheckProgress = [&run, on_progress](int32_t percent) {
            run.WithPython([&] { on_progress(percent); });
          };
        float percent = 0;
        // The comparison happens here. The values passed to the record below describe it, so they
        // have to be read afterwards.
        run.Run([&] { percent = comparer.PercentMatching(ignore_line_breaks); });
        // The record is filled by position: these seven values must keep the order of the field
        // names given to RecordType, with CRLFs_were_ignored sixth as line_breaks_ignored and
        // BothEndedTogether last as identical.
        return result(percent, comparer.AttributesMatch(), comparer.DatesMatch(), comparer.SizesMatch(),
                      comparer.ContentsMatch(), comparer.CRLFs_were_ignored, comparer.BothEndedTogether());
      },
      py::arg("file1"), py::arg("file2"), py::kw_only(), py::arg("ignore_line_breaks") = true,
      py::arg("on_progress") = py::none(),
      "Compares two files (each a str or path-like) by attributes, last-write times, sizes and contents.\n\n"
      "Returns Comparison(percent, attributes, dates, sizes, contents, line_breaks_ignored, identical): percent "
      "is how much of the contents match (a file that is a prefix of the other matches 100 %); with "
      "ignore_line_breaks, files that differ are compared again skipping NUL, CR and LF; identical is True only "
      "when the contents also end together (the same bytes, or the same once line breaks are skipped).");
  // The module takes a reference of its own, so deleting the attribute from Python does not
  // invalidate the handle.
  m.attr("Comparison") = result;
}

}  // namespace qxpy
