// qxcomponents.Chunker: writes a file as a numbered chunk set and joins such
// a set back.
#include <pybind11/pybind11.h>

#include <memory>

#include "Bindings.h"
#include "PyBusy.h"
#include "PyErrors.h"
#include "PyStrings.h"
#include "PyYield.h"
#include "file_chunker.h"
#include "rtl/Exception.h"

namespace qxpy {

namespace {

using file_chunker::TFileChunker;

// Wraps one component together with the Python callables that belong to it. Make and Restore
// follow the same path: mark the object busy, check both paths, set the component's names, then
// hand the work to Run, which attaches the callables for that one operation. Getters and setters
// reach the component through Chunker(), so they are refused while an operation runs.
class TPyChunker {
public:
  TPyChunker() : fChunker(std::make_unique<TFileChunker>(nullptr)) {}
  // The component, for the bindings' getters and setters: never while an
  // operation runs.
  TFileChunker& Chunker() {
    // Raises BusyError during an operation, so a callback cannot change a setting while the
    // component is using it.
    fBusy.CheckIdle();
    return *fChunker;
  }
  // There is no idle check here, because stopping makes sense only while an operation holds the
  // object busy.
  void Stop() { fChunker->Stop(); }

  // Run reads these four when an operation starts. None in one of the three event slots leaves
  // that event of the component unset.
  py::object on_chunk_made = py::none();
  py::object on_restore_one = py::none();
  py::object on_new_disk_needed = py::none();
  py::object question = py::none();

  int32_t Make(const py::object& source, const py::object& folder) {
    // Taken before anything else, so a second call is refused before it can change the names the
    // running one works with. The scope ends the busy state again when a check or the operation
    // throws.
    TBusy::TScope busy(fBusy, "make_chunks");
    // Refused here: the component would write nothing or ask for a new disk.
    RequireFile(source);
    RequireFolder(folder);
    fChunker->SetSourcename(ToPathString(source));
    fChunker->SetDirCreating(ToPathString(folder));
    int32_t made = 0;
    try {
      Run([&] { made = fChunker->MakeChunkFiles(); });
    } catch (const Rtl::Exception& e) {
      // "Copy failure" says what the user's answers ended.
      if (fChunker->WriteProblem().empty() || dynamic_cast<const Rtl::EStreamError*>(&e)) throw;
      // Joins the two texts, so a message A with a write problem B reaches the caller as "A: B".
      // Stream errors and failures without a write problem are rethrown above with their own type;
      // this one leaves as a plain Rtl::Exception.
      throw Rtl::Exception(e.Message() + u": " + fChunker->WriteProblem());
    }
    return made;
  }

  bool Restore(const py::object& first_chunk, const py::object& folder) {
    TBusy::TScope busy(fBusy, "restore");
    RequireFile(first_chunk);
    RequireFolder(folder);
    // The source name is the input in both directions: the file to split in Make, chunk 1 here.
    // Only the folder has a setter for each direction.
    fChunker->SetSourcename(ToPathString(first_chunk));
    fChunker->SetDirRestoring(ToPathString(folder));
    bool restored = false;
    Run([&] { restored = fChunker->RestoreAllChunks(); });
    return restored;
  }

  py::list Names() const {
    // This method reads fChunker directly, so it has to make the check that Chunker() would make.
    // The names are copied into a new list, which a later operation does not change.
    fBusy.CheckIdle();
    py::list names;
    const Rtl::TStringList& n = fChunker->ChunkerFilenames();
    for (int32_t i = 0; i < n.Count(); ++i) names.append(FromString(n[i]));
    return names;
  }

  const TBusy& Busy() const { return fBusy; }

private:
  // Runs one operation with the callables attached. The order of the locals matters: the event
  // functions hold a reference to run, and unhook, declared after it, is destroyed first, so the
  // component has let go of them before run is gone.
  void Run(const std::function<void()>& operation) {
    TPythonRun run([this] { fChunker->Stop(); }, OptionalCallable(question, "question"));
    using Event = std::function<void(const Rtl::String&, int32_t, int32_t)>;
    auto event = [&run](const py::object& cb) -> Event {
      // An empty function leaves the event unset, so nothing is called per chunk when nobody
      // listens.
      if (OptionalCallable(cb, "event").is_none()) return {};
      // The callable is held by value, which keeps it alive for the whole operation; run is held
      // by reference and must outlive the event.
      return [&run, cb](const Rtl::String& name, int32_t number, int32_t out_of) {
        // FromString builds a Python object, so the conversion belongs inside WithPython along
        // with the call itself.
        run.WithPython([&] { cb(FromString(name), number, out_of); });
      };
    };
    fChunker->OnChunkMade = event(on_chunk_made);
    fChunker->OnRestoreOne = event(on_restore_one);
    if (!OptionalCallable(on_new_disk_needed, "on_new_disk_needed").is_none())
      fChunker->OnNewDiskNeeded = [&run, cb = on_new_disk_needed](int32_t disk) { run.WithPython([&] { cb(disk); }); };
    struct TUnhook {
      TFileChunker& c;
      ~TUnhook() {
        c.OnChunkMade = nullptr;
        c.OnRestoreOne = nullptr;
        c.OnNewDiskNeeded = nullptr;
      }
    } unhook{*fChunker};
    run.Run(operation);
  }

  TBusy fBusy{"Chunker"};
  std::unique_ptr<TFileChunker> fChunker;
};

}  // namespace

void BindChunker(py::module_& m) {
  py::class_<TPyChunker> c(m, "Chunker",
                           "Splits a file into numbered chunk files ('chunk k of n.tmp', each with its number and "
                           "checksum, chunk 1 with a header) and restores the file from such a set.\n\n"
                           "Questions (a full disk, replacing a file) go to question(text, caption, buttons), buttons "
                           "being 'ok', 'ok_cancel', 'yes_no' or 'yes_no_cancel'; it returns the name of one of the "
                           "offered buttons ('ok', 'cancel', 'yes', 'no', case ignored), and anything else raises "
                           "ValueError. Without it every question is answered 'cancel' (a notice 'ok').\n\n"
                           "While an operation runs, only stop() may be called on the object; anything else raises "
                           "BusyError.");
  c.def(py::init([](int32_t chunk_size, bool zip, bool wait_for_new_disk, bool delete_after_restore) {
          auto p = std::make_unique<TPyChunker>();
          // The settings pass through the same accessor as the attributes; the object is new and
          // idle, so the check lets them through.
          p->Chunker().SetChunkSize(chunk_size);
          p->Chunker().SetZipToo(zip);
          p->Chunker().SetWaitForNewDisk(wait_for_new_disk);
          p->Chunker().SetDeleteAfterRestore(delete_after_restore);
          return p;
        }),
        py::kw_only(), py::arg("chunk_size") = 1400000, py::arg("zip") = false, py::arg("wait_for_new_disk") = false,
        py::arg("delete_after_restore") = false, "A chunker with the given settings (its attributes).");
  c.def_property(
      "chunk_size", [](TPyChunker& p) { return p.Chunker().ChunkSize(); },
      [](TPyChunker& p, int32_t v) { p.Chunker().SetChunkSize(v); },
      "The size of each chunk file in bytes, its number, checksum and (chunk 1) header included.");
  c.def_property(
      "zip", [](TPyChunker& p) { return p.Chunker().ZipToo(); },
      [](TPyChunker& p, bool v) { p.Chunker().SetZipToo(v); },
      "Compress the source into a zip archive first and chunk that.");
  c.def_property(
      "wait_for_new_disk", [](TPyChunker& p) { return p.Chunker().WaitForNewDisk(); },
      [](TPyChunker& p, bool v) { p.Chunker().SetWaitForNewDisk(v); },
      "Ask for a new disk (through question) before each chunk after the first.");
  c.def_property(
      "delete_after_restore", [](TPyChunker& p) { return p.Chunker().DeleteAfterRestore(); },
      [](TPyChunker& p, bool v) { p.Chunker().SetDeleteAfterRestore(v); },
      "Delete the chunks once the restored file is in place.");
  CallbackProperty(c, "on_chunk_made", &TPyChunker::on_chunk_made, "callable(name, number, out_of) after each chunk");
  CallbackProperty(c, "on_restore_one", &TPyChunker::on_restore_one,
                   "callable(name, number, out_of) per chunk restored");
  CallbackProperty(c, "on_new_disk_needed", &TPyChunker::on_new_disk_needed,
                   "callable(disk) when a new disk is needed");
  CallbackProperty(c, "question", &TPyChunker::question, "callable(text, caption, buttons) -> answer, or None");
  c.def("make_chunks", &TPyChunker::Make, py::arg("source"), py::arg("folder"),
        "Writes the chunk set of source into folder (each a str or path-like); returns the number of chunks "
        "written.");
  c.def("restore", &TPyChunker::Restore, py::arg("first_chunk"), py::arg("folder"),
        "Joins the set whose chunk 1 is first_chunk into folder; True when every chunk passed its checks, else "
        "False with the reason in restore_problem.");
  c.def_property_readonly(
      "restore_problem", [](TPyChunker& p) { return FromString(p.Chunker().RestoreProblem()); },
      "Why the last restore returned False, naming the chunk and the reason; '' after one that succeeded.");
  c.def("stop", &TPyChunker::Stop, "Ends the running operation (from a callback).");
  c.def_property_readonly("chunk_names", &TPyChunker::Names, "The chunk file names of the last set.");
  c.def_property_readonly(
      "restored_name", [](TPyChunker& p) { return FromString(p.Chunker().RestoredName()); },
      "The full name of the last restored file.");
}

}  // namespace qxpy
