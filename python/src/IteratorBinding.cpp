// qxcomponents.FileIterator: walks a head folder and hands back the numbered
// files it found, all at once (walk) or as the walk goes (scan).
#include <pybind11/pybind11.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Bindings.h"
#include "MyFileHandling.h"
#include "PyBusy.h"
#include "PyErrors.h"
#include "PyRecords.h"
#include "PyStrings.h"
#include "PyYield.h"

namespace qxpy {

namespace {

using MyFileHandling::TFileAndDirIterator;
using Perusedir::TMySearchRecSort;

// One found file, gathered without the GIL.
struct TFound {
  // These are plain C++ values, so the walk's thread can fill and move them without touching a
  // Python object; Record turns them into one later, on the reader's side.
  Rtl::String path;   // the name that opens it
  Rtl::String shown;  // an archive entry's name under its archive; empty for a file on disk
  int64_t size = 0;
  double time = 0;
};

struct TSortName {
  const char* name;
  TMySearchRecSort sort;
};
// One table serves both directions, SortNamed from text to value and SortName back, so a new order
// needs only a new row here and a mention in the error text and the docs.
constexpr TSortName kSorts[] = {{"unsorted", TMySearchRecSort::srUnsorted},
                                {"name", TMySearchRecSort::srName},
                                {"name_descending", TMySearchRecSort::srNameDescending},
                                {"extension", TMySearchRecSort::srExtension},
                                {"size", TMySearchRecSort::srSize},
                                {"date", TMySearchRecSort::srDate}};

TMySearchRecSort SortNamed(const std::string& name) {
  for (const TSortName& s : kSorts)
    if (name == s.name) return s.sort;
  // Raised as ValueError. The comparison is exact, so "Name" is refused although "name" is
  // accepted.
  throw py::value_error("unknown sort order '" + name + "' (name, name_descending, extension, size, date, unsorted)");
}

const char* SortName(TMySearchRecSort sort) {
  for (const TSortName& s : kSorts)
    if (sort == s.sort) return s.name;
  // Reached only for a value that has no row in the table.
  return "name";
}

// The type is made once, on the first call, and its reference is never given back, so no
// destructor touches Python at process exit. The field order here is the order in which Record
// fills its tuple.
py::handle FoundFileType() {
  static const py::handle type =
      RecordType("FoundFile", {"number", "name", "size", "date", "path"},
                 "A found file: its number in the walk (from 1), its name (for an entry of a zip archive, the name "
                 "under the archive, '<archive>/<entry>'), its size in bytes, its last-write time (a local datetime, "
                 "or None), and the path that opens it (for an archive entry, its extracted copy).")
          .release();
  return type;
}

// Copies what a record needs out of a folder's listing, because HandOver frees the listing right
// after this call. It uses no Python objects and so needs no GIL.
void AppendListing(const Perusedir::TFolderful& listing, std::vector<TFound>& found) {
  for (int32_t j = 0; j < listing.fGetTotalFiles(); ++j) {
    const Perusedir::TMySearchRec& sr = listing.fGetASearchRec(j);
    TFound f{listing.fGetAFullname(j), {}, sr.Size, sr.Time};
    if (!sr.ZipFile.empty()) f.shown = Perusedir::ShownName(f.path, sr);
    found.push_back(std::move(f));
  }
}

// Builds the Python record and therefore needs the GIL. When shown is empty, name and path are one
// and the same str object; for an archive entry they differ, name being the entry under its
// archive and path the file that can be opened.
py::object Record(int32_t number, const Rtl::String& fullName, const Rtl::String& shown, int64_t size, double time) {
  py::str path = FromString(fullName);
  py::object name = shown.empty() ? py::object(path) : py::object(FromString(shown));
  return MakeRecord(FoundFileType(), py::make_tuple(number, name, size, LocalDateTime(time), path));
}

py::object Record(int32_t number, const TFound& f) { return Record(number, f.path, f.shown, f.size, f.time); }

class TPyFileIterator {
public:
  TPyFileIterator() : fIt(std::make_unique<TFileAndDirIterator>(nullptr)) {}

  // The component, for the bindings' getters and setters: never while an
  // operation runs.
  TFileAndDirIterator& It() {
    // Methods that have already marked the object busy must use fIt or Component() instead, since
    // this check would refuse them as well.
    fBusy.CheckIdle();
    return *fIt;
  }
  // Left without an idle check so that it can reach a walk in progress.
  void Stop() { fIt->Stop(); }
  TBusy& Busy() { return fBusy; }
  const TBusy& Busy() const { return fBusy; }
  py::object on_progress = py::none();
  py::object on_folder = py::none();
  py::object on_problem = py::none();

  // A walk of a head folder that is not one would find nothing, silently.
  void RequireHeadFolder() const { RequireFolder(FromString(fIt->HeadDir())); }

  // Searches and then publishes in one busy period, so no other call can see the component's new
  // listings beside the old fFiles. If the search raises, Publish is not reached and the earlier
  // list stays.
  int32_t Walk() {
    TBusy::TScope busy(fBusy, "walk");
    RequireHeadFolder();
    TPythonRun run([this] { fIt->Stop(); });
    // Declared after run because the hooks refer to it: they are removed first when the method is
    // left. No listed function is passed, so the listings stay in the component for Publish.
    THooked hooked(*this, run, nullptr);
    run.Run([&] { fIt->IterateFindingFiles(); });
    return Publish();
  }

  bool ReadFavourites(const py::object& path) {
    TBusy::TScope busy(fBusy, "read_favourites");
    fIt->SetFavourites(ToPathString(path));
    TPythonRun run([this] { fIt->Stop(); });
    THooked hooked(*this, run, nullptr);
    bool read = false;
    run.Run([&] { read = fIt->ReadFavourites(); });
    // A file that was read replaces the result just as a walk does; one that was not leaves an
    // empty list, not the records of an earlier walk.
    if (read) Publish();
    else fFiles = py::list();
    return read;
  }

  bool SaveFavourites(const py::object& path) {
    TBusy::TScope busy(fBusy, "save_favourites");
    fIt->SetFavourites(ToPathString(path));
    // The stop action is empty, so the run itself does not stop the writing. No hooks are attached
    // either, so none of the callbacks is called while saving.
    TPythonRun run([] {});
    bool saved = false;
    run.Run([&] { saved = fIt->SaveFavourites(); });
    return saved;
  }

  py::list Files() const {
    fBusy.CheckIdle();
    // Hands out the list itself, not a copy. Later operations put a new list into fFiles instead
    // of clearing this one, so a list or an iterator that a caller still holds keeps its records.
    return fFiles;
  }

  // The component for a scan's worker, which has marked the object busy.
  TFileAndDirIterator& Component() { return *fIt; }
  void ForgetFiles() { fFiles = py::list(); }

  // The callbacks of one run, removed again however it ends. listed (on the
  // run's thread, without the GIL) takes each folder's listing as it is made.
  struct THooked {
    THooked(TPyFileIterator& p, TPythonRun& run, std::function<void(int32_t)> listed) : self(p) {
      p.Hook(run, std::move(listed));
    }
    // Clearing the hooks also drops their references to the Python callables, so this has to run
    // with the GIL held, as it does in Walk, ReadFavourites and Work.
    ~THooked() { self.Unhook(); }
    TPyFileIterator& self;
  };

private:
  // Connects the component's events to the Python callables for one run. The callables are copied
  // into the hooks, so they stay alive until Unhook, while run is only referred to.
  void Hook(TPythonRun& run, std::function<void(int32_t)> listed) {
    TFileAndDirIterator& it = *fIt;
    // A scan needs this event even without a progress callback, because the event is what tells it
    // that a folder's listing is ready.
    if (!on_progress.is_none() || listed)
      it.OnDirProgress = [&it, &run, cb = on_progress, listed = std::move(listed)](int32_t folder) {
        if (!cb.is_none()) {
          // At least 1, so that the division below cannot be by zero.
          const int32_t folders = std::max(1, it.DirCount());
          // The folder index counts from 0, so index 2 of 8 folders gives 3 * 100 / 8 = 37, and
          // the last one gives 100. The cap keeps the value at 100 if the index runs past the
          // count.
          run.WithPython([&] { cb(std::min(100, (folder + 1) * 100 / folders)); });
        }
        // Comes after the progress call because a scan's function frees the folder's listing and
        // may wait here for the reader.
        if (listed) listed(folder);
      };
    if (!on_folder.is_none())
      it.OnFoundDir = [&run, cb = on_folder](const Rtl::String& dir) { run.WithPython([&] { cb(FromString(dir)); }); };
    // Unlike the progress and folder events, this one is set even when the callback is None,
    // because the problem is then issued as a warning.
    auto problem = [&run, cb = on_problem](const Rtl::String& name, const Rtl::String& reason) {
      run.WithPython([&] {
        if (cb.is_none()) Warn(name + u": " + reason);
        else cb(FromString(name), FromString(reason));
      });
    };
    it.OnFolderProblem = problem;
    it.OnZipProblem = [problem](Perusedir::TPeruseDir* sender) {
      const Perusedir::TZipProblem& p = sender->LastZipProblem;
      // A problem with the archive as a whole has no entry name and is reported under the archive;
      // one with entry b.txt of a.zip is reported as "a.zip/b.txt".
      problem(p.EntryName.empty() ? p.ZipFile : p.ZipFile + u"/" + p.EntryName, p.Reason);
    };
  }

  // The hooks refer to a TPythonRun that lives in the frame of the method that set them, so none
  // may stay behind once that method returns.
  void Unhook() {
    fIt->OnDirProgress = nullptr;
    fIt->OnFoundDir = nullptr;
    fIt->OnFolderProblem = nullptr;
    fIt->OnZipProblem = nullptr;
  }

  // The records of every listed file in global order, made straight from the
  // listings (with the GIL, the object still busy), so that a result read
  // from a favourites file is handed back like a walk's.
  int32_t Publish() {
    TNoCollection quiet;
    py::list files;
    Rtl::String path;
    int32_t number = 0;
    for (int32_t i = 0; i < fIt->DirCount(); ++i) {
      const Perusedir::TFolderful* listing = fIt->fGetOneFolderful(i);
      // A folder without a listing is passed over and uses up no number.
      if (!listing) continue;
      for (int32_t j = 0; j < listing->fGetTotalFiles(); ++j) {
        const Perusedir::TMySearchRec& sr = listing->fGetASearchRec(j);
        // Writes into the one path string that is declared outside the loops, which is reused for
        // each file.
        listing->AssignFullname(j, path);
        const Rtl::String shown = sr.ZipFile.empty() ? Rtl::String() : Perusedir::ShownName(path, sr);
        // The number runs on across folders: if the first holds 3 files, the first file of the
        // second becomes number 4.
        py::object record = Record(++number, path, shown, sr.Size, sr.Time);
        // The list takes its own reference to the record. A nonzero result means that a Python
        // error is set, which is passed on as the exception.
        if (PyList_Append(files.ptr(), record.ptr()) != 0) throw py::error_already_set();
      }
    }
    // Assigned only when complete, so a failure on the way leaves the earlier list untouched.
    fFiles = files;
    return number;
  }

  TBusy fBusy{"FileIterator"};
  std::unique_ptr<TFileAndDirIterator> fIt;
  py::list fFiles;
};

class TPyScan;

// The scans not yet closed. Those still open when the interpreter is about to
// end are closed from an atexit hook: once it has begun to end, the walk's
// thread taking the GIL back to finish would be ended by Python on the spot,
// through frames that cannot be unwound, and the process would abort.
std::set<TPyScan*>& OpenScans() {
  // Allocated once and never deleted, so no static destructor can remove the set while a scan may
  // still have to take itself out of it.
  static auto* scans = new std::set<TPyScan*>;  // the GIL guards it
  return *scans;
}

// A walk that runs on a thread of its own while its records are read: each
// folder's listing is handed over and freed as soon as it is made, and the
// walk waits while enough records wait for the reader, so memory stays the
// same however many files there are.
class TPyScan {
public:
  // Marks the owner busy before the thread exists, so the worker has the component to itself from
  // its first step. The thread is started in the body, not in the initialiser list, because it
  // uses members declared after fWorker, which must be constructed by then.
  TPyScan(py::object owner, TPyFileIterator& it) : fOwner(std::move(owner)), fIt(it) {
    fIt.Busy().Begin("scan");
    fIt.ForgetFiles();
    fWorker = std::thread([this] { Work(); });
    OpenScans().insert(this);
  }

  // A scan dropped midway is ended like a closed one: the worker is joined before the object is
  // marked idle and before the members it uses are destroyed. For a finished scan only the erase
  // runs, which then finds nothing.
  ~TPyScan() {
    OpenScans().erase(this);
    if (!fFinished) {
      Cancel();
      Join();
      fIt.Busy().End();
    }
  }

  // Gives the next record from fBatch, which belongs to the reader and needs no lock. Only when it
  // is used up does the loop take everything waiting in fQueue, and it goes round again if the
  // wait brought nothing.
  py::object Next() {
    while (fNext >= fBatch.size()) {
      if (fFinished) throw py::stop_iteration();
      fBatch.clear();
      fNext = 0;
      bool done = false;
      {
        // Declared before the lock, so the lock is given up before the GIL is taken back. The
        // other way round, this thread could hold fLock while waiting for the GIL as another one
        // holds the GIL in Cancel and waits for fLock.
        py::gil_scoped_release released;
        std::unique_lock<std::mutex> lock(fLock);
        // Taken in batches: a hand-over per folder would cost more than the
        // folder's records.
        fChanged.wait_for(lock, std::chrono::milliseconds(20), [this] { return fQueue.size() >= kHandOver || fDone; });
        // The batch was cleared above, so the swap empties the queue without copying a record.
        fBatch.swap(fQueue);
        // Wakes a worker that is waiting in HandOver for room in the queue.
        fChanged.notify_all();
        // The end counts only once nothing was left to take, so records queued before the walk
        // finished or failed are delivered first.
        done = fDone && fBatch.empty();
      }
      if (!fBatch.empty()) break;
      if (done) {
        Finish();
        throw py::stop_iteration();
      }
      // Reached when a wait brought no records, so Ctrl+C works while the walk finds nothing. The
      // walk is ended before the Python error is raised.
      if (PyErr_CheckSignals() != 0) {
        Close();
        throw py::error_already_set();
      }
    }
    // Counts over all batches from 1, so the first record after a batch of 1024 has number 1025.
    return Record(++fNumber, fBatch[fNext++]);
  }

  // Ends the walk where it is; what it had raised is dropped.
  void Close() {
    // Makes a second call harmless, for example close() inside a with block, whose exit closes the
    // scan again.
    if (fFinished) return;
    Cancel();
    Join();
    fFinished = true;
    fFailure = nullptr;
    fBatch.clear();
    fNext = 0;
    // Comes after the join, because the owner may accept new calls only once the worker has left
    // the component.
    fIt.Busy().End();
    OpenScans().erase(this);
  }

private:
  // Records the walk may have waiting before it waits for the reader, and
  // how many the reader waits for (or the walk's end) before it takes them.
  static constexpr size_t kWaitingRecords = 8192;
  static constexpr size_t kHandOver = 1024;

  void Work() {
    // Needed from the start: setting the hooks copies Python callables. It is declared outside the
    // try block, so run and the hooks are also destroyed with the GIL held.
    py::gil_scoped_acquire held;
    try {
      TFileAndDirIterator& it = fIt.Component();
      TPythonRun run([&it] { it.Stop(); });
      // Lets a cancelled walk stop even when it finds no files and so never reaches the check in
      // HandOver. Relaxed order is enough, as the flag announces no other data here.
      run.SetYieldCheck([this, &it] {
        if (fCancelled.load(std::memory_order_relaxed)) it.Stop();
      });
      TPyFileIterator::THooked hooked(fIt, run, [this, &it](int32_t folder) { HandOver(it, folder); });
      run.Run([&it] { it.IterateFindingFiles(); });
    } catch (...) {
      // An exception that left the thread's function would end the process, so it is kept for
      // Finish to raise in the reader's thread.
      fFailure = std::current_exception();
    }
    // The GIL is let go before fLock is taken, since Cancel takes fLock while holding the GIL. It
    // is taken back after the lock is released, so the thread still needs it once more after fDone
    // is set.
    py::gil_scoped_release released;
    std::lock_guard<std::mutex> lock(fLock);
    fDone = true;
    fChanged.notify_all();
  }

  // Runs on the walk's thread for each listed folder and moves its files to the reader.
  void HandOver(TFileAndDirIterator& it, int32_t folder) {
    std::vector<TFound> files;
    if (const Perusedir::TFolderful* listing = it.fGetOneFolderful(folder)) AppendListing(*listing, files);
    // Freed before the wait below, so a slow reader does not keep the listing in memory as well as
    // the copies.
    it.FreeAFolderFul(folder);
    if (files.empty()) return;
    std::unique_lock<std::mutex> lock(fLock);
    // The limit is tested before the whole folder is added, so the queue can pass it by one
    // folder: with 8191 records waiting, a folder of 5000 files still goes in and makes 13191.
    fChanged.wait(lock, [this] { return fQueue.size() < kWaitingRecords || fCancelled.load(); });
    // The files of this folder are dropped, because a cancelled scan has no reader left for them.
    if (fCancelled.load()) {
      it.Stop();
      return;
    }
    fQueue.insert(fQueue.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    // Smaller amounts do not wake the reader; it finds them when its time limit passes or when the
    // end of the walk is announced.
    if (fQueue.size() >= kHandOver) fChanged.notify_all();
  }

  void Cancel() {
    // The flag is set under the lock so that the change cannot fall between the worker's test of
    // it and its going to sleep, which would lose the wake-up.
    std::lock_guard<std::mutex> lock(fLock);
    fCancelled = true;
    fChanged.notify_all();
  }

  void Join() {
    // The worker needs the GIL for callbacks and once more to end, so joining while holding it
    // would wait forever.
    py::gil_scoped_release released;
    if (fWorker.joinable()) fWorker.join();
  }

  // The normal end, reached when the worker is done and the queue is empty. A stored failure is
  // rethrown last, when the scan is already closed and the owner idle, and is taken out first, so
  // the next call simply reports the end of the iteration.
  void Finish() {
    Join();
    fFinished = true;
    fIt.Busy().End();
    OpenScans().erase(this);
    if (fFailure) std::rethrow_exception(std::exchange(fFailure, nullptr));
  }

  py::object fOwner;  // keeps the iterator alive while the walk runs
  TPyFileIterator& fIt;
  std::thread fWorker;
  std::mutex fLock;
  std::condition_variable fChanged;
  // This and fDone are shared by both threads and are used only under fLock.
  std::vector<TFound> fQueue;
  bool fDone = false;
  // Atomic because the yield check reads it without taking the lock.
  std::atomic<bool> fCancelled{false};
  // Needs no lock: the worker writes it before it ends, and the reader touches it only after the
  // join.
  std::exception_ptr fFailure;
  // The reader's side, with the GIL.
  std::vector<TFound> fBatch;
  size_t fNext = 0;
  int32_t fNumber = 0;
  bool fFinished = false;
};

template <typename Get, typename Set>
void StringProperty(py::class_<TPyFileIterator>& c, const char* name, Get get, Set set, const char* doc) {
  // Both functions go through It(), so reading or setting the attribute during an operation raises
  // BusyError. Get and Set are member function pointers of the component, called on the object
  // that It() returns.
  c.def_property(
      name, [get](TPyFileIterator& p) { return FromString((p.It().*get)()); },
      [set](TPyFileIterator& p, const py::object& v) { (p.It().*set)(ToString(v)); }, doc);
}

template <typename Get, typename Set>
void BoolProperty(py::class_<TPyFileIterator>& c, const char* name, Get get, Set set, const char* doc) {
  c.def_property(
      name, [get](TPyFileIterator& p) { return (p.It().*get)(); },
      [set](TPyFileIterator& p, bool v) { (p.It().*set)(v); }, doc);
}

}  // namespace

void BindIterator(py::module_& m) {
  py::module_::import("atexit").attr("register")(py::cpp_function([] {
    // A copy, because Close takes each scan out of the set and would invalidate the iterator of a
    // loop over the set itself.
    const std::set<TPyScan*> open = OpenScans();
    for (TPyScan* scan : open) scan->Close();
  }));
  m.attr("FoundFile") = FoundFileType();

  // No constructor is bound, so Python code gets one only from FileIterator.scan().
  py::class_<TPyScan>(m, "FileScan",
                      "The records of a walk as it goes (FileIterator.scan()); closing it, or dropping it, ends the "
                      "walk.")
      .def(
          "__iter__", [](py::object self) { return self; }, "The scan itself.")
      .def("__next__", &TPyScan::Next, "The next FoundFile; waits for the walk as needed.")
      .def("close", &TPyScan::Close, "Ends the walk where it is.")
      .def(
          "__enter__", [](py::object self) { return self; }, "The scan itself.")
      .def(
          "__exit__", [](TPyScan& s, const py::args&) { s.Close(); }, "Ends the walk where it is.");

  py::class_<TPyFileIterator> c(m, "FileIterator",
                                "Finds the files under a head folder and numbers them in one sequence.\n\n"
                                "walk() runs the search and keeps the result: iterating, indexing and files give its "
                                "FoundFile records. scan() gives the records as the search goes and keeps none.\n\n"
                                "While an operation runs, only stop() may be called on the object; anything else "
                                "raises BusyError.");
  c.def(py::init([](const py::object& head_dir, const py::object& mask, bool subfolders, bool zips,
                    const py::object& excluded_folders, const py::object& excluded_extensions, bool hidden,
                    const py::object& dir_mask, const py::object& zip_mask, const std::string& sort) {
          // The settings are applied to a new object that Python does not see yet; if one is
          // refused, such as an unknown sort order, the object is destroyed and the exception goes
          // to the caller.
          auto p = std::make_unique<TPyFileIterator>();
          TFileAndDirIterator& it = p->It();
          it.SetHeadDir(ToPathString(head_dir));
          it.SetFileMask(ToString(mask));
          it.SetIncludeSubFolders(subfolders);
          it.SetReadZipfiles(zips);
          it.SetExcludedDirs(ToString(excluded_folders));
          it.SetExcludedExtensions(ToString(excluded_extensions));
          it.SetAcceptHiddenFiles(hidden);
          it.SetDirMask(ToString(dir_mask));
          it.SetZipMask(ToString(zip_mask));
          it.SetSortOrder(SortNamed(sort));
          return p;
        }),
        py::arg("head_dir") = ".", py::kw_only(), py::arg("mask") = "*.*", py::arg("subfolders") = false,
        py::arg("zips") = false, py::arg("excluded_folders") = "", py::arg("excluded_extensions") = "",
        py::arg("hidden") = false, py::arg("dir_mask") = "*.*", py::arg("zip_mask") = "*.*", py::arg("sort") = "name",
        "An iterator of the head folder (a str or path-like); the other settings are its attributes.");
  // Not a StringProperty, because the setter takes path-like objects and converts them with
  // ToPathString.
  c.def_property(
      "head_dir", [](TPyFileIterator& p) { return FromString(p.It().HeadDir()); },
      [](TPyFileIterator& p, const py::object& v) { p.It().SetHeadDir(ToPathString(v)); },
      "The folder searched (set as a str or path-like; read as a str, with a trailing '/' after a walk).");
  StringProperty(c, "mask", &TFileAndDirIterator::FileMask, &TFileAndDirIterator::SetFileMask,
                 "File masks, ';' separated.");
  StringProperty(c, "dir_mask", &TFileAndDirIterator::DirMask, &TFileAndDirIterator::SetDirMask,
                 "Mask of the folders listed (the folders below a refused one are still searched).");
  StringProperty(c, "zip_mask", &TFileAndDirIterator::ZipMask, &TFileAndDirIterator::SetZipMask,
                 "Mask of the zip entries listed.");
  StringProperty(c, "excluded_folders", &TFileAndDirIterator::ExcludedFoldersMask,
                 &TFileAndDirIterator::SetExcludedDirs, "Folder-name masks left out with everything below them.");
  StringProperty(c, "excluded_extensions", &TFileAndDirIterator::ExcludedExtensions,
                 &TFileAndDirIterator::SetExcludedExtensions, "Extensions left out, ';' or ',' separated.");
  BoolProperty(c, "subfolders", &TFileAndDirIterator::IncludeSubFolders, &TFileAndDirIterator::SetIncludeSubFolders,
               "Search the sub-folders too.");
  BoolProperty(c, "zips", &TFileAndDirIterator::ReadZipfiles, &TFileAndDirIterator::SetReadZipfiles,
               "List the entries of zip archives instead of the archives.");
  BoolProperty(c, "hidden", &TFileAndDirIterator::AcceptHiddenFiles, &TFileAndDirIterator::SetAcceptHiddenFiles,
               "Take names that begin with '.'.");
  c.def_property(
      "sort", [](TPyFileIterator& p) { return SortName(p.It().SortOrder()); },
      [](TPyFileIterator& p, const std::string& v) { p.It().SetSortOrder(SortNamed(v)); },
      "The order within each folder: 'name' (the default), 'name_descending', 'extension', 'size', 'date' or "
      "'unsorted'.");
  CallbackProperty(c, "on_progress", &TPyFileIterator::on_progress,
                   "callable(percent) as the found folders are listed, or None.");
  CallbackProperty(c, "on_folder", &TPyFileIterator::on_folder, "callable(folder) for each folder found, or None.");
  CallbackProperty(c, "on_problem", &TPyFileIterator::on_problem,
                   "callable(name, reason) for a folder that cannot be read, a damaged archive or a refused entry "
                   "(named '<archive>/<entry>'); the walk goes on. None issues a ComponentWarning instead.");
  c.def("walk", &TPyFileIterator::Walk,
        "Searches the head folder; returns the number of files found. A head folder that is missing or not a "
        "folder raises FileNotFoundError or NotADirectoryError.");
  c.def(
      "scan",
      [](TPyFileIterator& p) {
        // Checked before the head folder is read, since RequireHeadFolder goes to the component
        // directly. Both checks run in the call to scan() itself, so a missing folder is reported
        // there and not at the first record.
        p.Busy().CheckIdle();
        p.RequireHeadFolder();
        return std::make_unique<TPyScan>(py::cast(&p), p);
      },
      "Searches the head folder and gives its FoundFile records one at a time as the search goes, as walk() "
      "would number them; keeps none of them (files is empty afterwards).");
  c.def("stop", &TPyFileIterator::Stop, "Ends a running walk (from a callback or another thread).");
  c.def("save_favourites", &TPyFileIterator::SaveFavourites, py::arg("path"),
        "Writes the result as a favourites file; the file is replaced only when whole. True when written.");
  c.def("read_favourites", &TPyFileIterator::ReadFavourites, py::arg("path"),
        "Reads a favourites file as the result; False when it is not one.");
  c.def_property_readonly("files", &TPyFileIterator::Files, "The found files as a list of FoundFile records.");
  c.def_property_readonly(
      "dirs",
      [](TPyFileIterator& p) {
        // A new list for each call, so changing it does not affect the component's own.
        py::list dirs;
        const Rtl::TStringList& d = p.It().Dirs();
        for (int32_t i = 0; i < d.Count(); ++i) dirs.append(FromString(d[i]));
        return dirs;
      },
      "The folders of the last walk, each ending in '/'.");
  c.def(
      "__len__", [](TPyFileIterator& p) { return py::len(p.Files()); }, "The number of files found.");
  c.def(
      "__iter__", [](TPyFileIterator& p) { return py::iter(p.Files()); }, "The found files in order.");
  // The key goes to the Python list as it is, so negative indexes, slices and the IndexError past
  // the end behave as they do for a list.
  c.def(
      "__getitem__", [](TPyFileIterator& p, const py::object& key) { return py::object(p.Files()[key]); },
      py::arg("key"), "A found file by index, or a list of them by slice.");
  // Uses the list's own reverse iterator, so no reversed copy is made.
  c.def(
      "__reversed__", [](TPyFileIterator& p) { return p.Files().attr("__reversed__")(); },
      "The found files, last first.");
}

}  // namespace qxpy
