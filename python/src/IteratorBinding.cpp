// qxcomponents.FileIterator: walks a head folder and hands back the numbered
// files it found.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <vector>

#include "Bindings.h"
#include "MyFileHandling.h"
#include "PyBusy.h"
#include "PyStrings.h"
#include "PyYield.h"
#include "rtl/DateTime.h"

namespace qxpy {

namespace {

using MyFileHandling::TFileAndDirIterator;
using Perusedir::TMySearchRecSort;

struct TFound {
  Rtl::String name;
  int64_t size = 0;
  double time = 0;
};

struct TSortName {
  const char* name;
  TMySearchRecSort sort;
};
constexpr TSortName kSorts[] = {{"unsorted", TMySearchRecSort::srUnsorted},
                                {"name", TMySearchRecSort::srName},
                                {"name_descending", TMySearchRecSort::srNameDescending},
                                {"extension", TMySearchRecSort::srExtension},
                                {"size", TMySearchRecSort::srSize},
                                {"date", TMySearchRecSort::srDate}};

TMySearchRecSort SortNamed(const std::string& name) {
  for (const TSortName& s : kSorts)
    if (name == s.name) return s.sort;
  throw py::value_error("unknown sort order '" + name + "' (name, name_descending, extension, size, date, unsorted)");
}

const char* SortName(TMySearchRecSort sort) {
  for (const TSortName& s : kSorts)
    if (sort == s.sort) return s.name;
  return "name";
}

class TPyFileIterator {
public:
  TPyFileIterator() : fIt(std::make_unique<TFileAndDirIterator>(nullptr)) {}

  // The component, for the bindings' getters and setters: never while an
  // operation runs.
  TFileAndDirIterator& It() {
    fBusy.CheckIdle();
    return *fIt;
  }
  void Stop() { fIt->Stop(); }
  py::object on_progress = py::none();
  py::object on_folder = py::none();

  int32_t Walk() {
    TBusy::TScope busy(fBusy, "walk");
    TPythonRun run([this] { fIt->Stop(); });
    THooked hooked(*this, run);
    std::vector<TFound> found;
    run.Run([&] {
      fIt->IterateFindingFiles();
      Collect(found);
    });
    return Publish(found);
  }

  bool ReadFavourites(const py::object& path) {
    TBusy::TScope busy(fBusy, "read_favourites");
    fIt->SetFavourites(ToPathString(path));
    TPythonRun run([this] { fIt->Stop(); });
    THooked hooked(*this, run);
    std::vector<TFound> found;
    bool read = false;
    run.Run([&] {
      read = fIt->ReadFavourites();
      if (read) Collect(found);
    });
    Publish(found);
    return read;
  }

  bool SaveFavourites(const py::object& path) {
    TBusy::TScope busy(fBusy, "save_favourites");
    fIt->SetFavourites(ToPathString(path));
    TPythonRun run([] {});
    bool saved = false;
    run.Run([&] { saved = fIt->SaveFavourites(); });
    return saved;
  }

  py::list Files() const {
    fBusy.CheckIdle();
    return fFiles;
  }
  const TBusy& Busy() const { return fBusy; }

private:
  // The callbacks of one run, removed again however it ends.
  struct THooked {
    THooked(TPyFileIterator& p, TPythonRun& run) : self(p) { p.Hook(run); }
    ~THooked() { self.Unhook(); }
    TPyFileIterator& self;
  };

  void Hook(TPythonRun& run) {
    OptionalCallable(on_progress, "on_progress");
    OptionalCallable(on_folder, "on_folder");
    if (!on_progress.is_none())
      fIt->OnDirProgress = [this, &run, cb = on_progress](int32_t folder) {
        const int32_t folders = std::max(1, fIt->DirCount());
        run.WithPython([&] { cb(std::min(100, (folder + 1) * 100 / folders)); });
      };
    if (!on_folder.is_none())
      fIt->OnFoundDir = [&run, cb = on_folder](const Rtl::String& dir) {
        run.WithPython([&] { cb(FromString(dir)); });
      };
  }

  void Unhook() {
    fIt->OnDirProgress = nullptr;
    fIt->OnFoundDir = nullptr;
  }

  // Every listed file in global order, straight from the listings, so that
  // a result read from a favourites file is handed back like a walk's.
  void Collect(std::vector<TFound>& found) const {
    found.reserve(static_cast<size_t>(std::max(0, fIt->TotalFiles())));
    for (int32_t i = 0; i < fIt->DirCount(); ++i) {
      const Perusedir::TFolderful* listing = fIt->fGetOneFolderful(i);
      if (!listing) continue;
      for (int32_t j = 0; j < listing->fGetTotalFiles(); ++j) {
        const Perusedir::TMySearchRec& sr = listing->fGetASearchRec(j);
        found.push_back({listing->fGetAFullname(j), sr.Size, sr.Time});
      }
    }
  }

  int32_t Publish(const std::vector<TFound>& found) {
    static const py::handle record =
        py::module_::import("collections")
            .attr("namedtuple")("FoundFile", py::make_tuple("number", "name", "size", "date"))
            .release();
    static const py::handle fromTimestamp =
        py::object(py::module_::import("datetime").attr("datetime").attr("fromtimestamp")).release();
    py::list files;
    int32_t number = 0;
    for (const TFound& f : found) {
      py::object date = py::none();
      if (f.time > 0) date = fromTimestamp(Rtl::DateTimeToUnix(f.time));
      files.append(record(++number, FromString(f.name), f.size, date));
    }
    fFiles = files;
    return number;
  }

  TBusy fBusy{"FileIterator"};
  std::unique_ptr<TFileAndDirIterator> fIt;
  py::list fFiles;
};

template <typename Get, typename Set>
void StringProperty(py::class_<TPyFileIterator>& c, const char* name, Get get, Set set, const char* doc) {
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
  py::class_<TPyFileIterator> c(m, "FileIterator",
                                "Finds the files under a head folder and numbers them in one sequence.\n\n"
                                "walk() runs the search; iterating gives FoundFile(number, name, size, date) tuples.");
  c.def(py::init([](const py::object& head_dir, const py::object& mask, bool subfolders, bool zips,
                    const py::object& excluded_folders, const py::object& excluded_extensions, bool hidden,
                    const py::object& dir_mask, const py::object& zip_mask, const std::string& sort) {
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
        py::arg("hidden") = false, py::arg("dir_mask") = "*.*", py::arg("zip_mask") = "*.*", py::arg("sort") = "name");
  c.def_property(
      "head_dir", [](TPyFileIterator& p) { return FromString(p.It().HeadDir()); },
      [](TPyFileIterator& p, const py::object& v) { p.It().SetHeadDir(ToPathString(v)); });
  StringProperty(c, "mask", &TFileAndDirIterator::FileMask, &TFileAndDirIterator::SetFileMask,
                 "file masks, ';' separated");
  StringProperty(c, "dir_mask", &TFileAndDirIterator::DirMask, &TFileAndDirIterator::SetDirMask,
                 "mask of listed folders");
  StringProperty(c, "zip_mask", &TFileAndDirIterator::ZipMask, &TFileAndDirIterator::SetZipMask, "mask of zip entries");
  StringProperty(c, "excluded_folders", &TFileAndDirIterator::ExcludedFoldersMask,
                 &TFileAndDirIterator::SetExcludedDirs, "folder-name masks left out with everything below them");
  StringProperty(c, "excluded_extensions", &TFileAndDirIterator::ExcludedExtensions,
                 &TFileAndDirIterator::SetExcludedExtensions, "extensions left out");
  BoolProperty(c, "subfolders", &TFileAndDirIterator::IncludeSubFolders, &TFileAndDirIterator::SetIncludeSubFolders,
               "search the sub-folders too");
  BoolProperty(c, "zips", &TFileAndDirIterator::ReadZipfiles, &TFileAndDirIterator::SetReadZipfiles,
               "list the entries of zip archives");
  BoolProperty(c, "hidden", &TFileAndDirIterator::AcceptHiddenFiles, &TFileAndDirIterator::SetAcceptHiddenFiles,
               "take names that begin with '.'");
  c.def_property(
      "sort", [](TPyFileIterator& p) { return SortName(p.It().SortOrder()); },
      [](TPyFileIterator& p, const std::string& v) { p.It().SetSortOrder(SortNamed(v)); });
  CallbackProperty(c, "on_progress", &TPyFileIterator::on_progress,
                   "callable(percent) as the found folders are listed, or None");
  CallbackProperty(c, "on_folder", &TPyFileIterator::on_folder, "callable(folder) for each folder found, or None");
  c.def("walk", &TPyFileIterator::Walk, "Searches the head folder; returns the number of files found.");
  c.def("stop", &TPyFileIterator::Stop, "Ends a running walk (from a callback).");
  c.def("save_favourites", &TPyFileIterator::SaveFavourites, py::arg("path"),
        "Writes the result as a favourites file; the file is replaced only when whole.");
  c.def("read_favourites", &TPyFileIterator::ReadFavourites, py::arg("path"),
        "Reads a favourites file as the result; False when it is not one.");
  c.def_property_readonly("files", &TPyFileIterator::Files, "The found files as FoundFile tuples.");
  c.def_property_readonly("dirs", [](TPyFileIterator& p) {
    py::list dirs;
    const Rtl::TStringList& d = p.It().Dirs();
    for (int32_t i = 0; i < d.Count(); ++i) dirs.append(FromString(d[i]));
    return dirs;
  });
  c.def("__len__", [](TPyFileIterator& p) { return py::len(p.Files()); });
  c.def("__iter__", [](TPyFileIterator& p) { return py::iter(p.Files()); });
}

}  // namespace qxpy
