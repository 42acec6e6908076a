// qx files DIR ...: the iterator's numbered listing, and favourites files.
#include <cstdio>
#include <map>
#include <memory>

#include "Commands.h"
#include "Console.h"
#include "MyFileHandling.h"
#include "rtl/Files.h"
#include "rtl/Paths.h"

namespace Qx {

namespace {

const std::map<std::string, Perusedir::TMySearchRecSort> kSortOrders = {
    {"none", Perusedir::TMySearchRecSort::srUnsorted}, {"name", Perusedir::TMySearchRecSort::srName},
    {"name-desc", Perusedir::TMySearchRecSort::srNameDescending}, {"ext", Perusedir::TMySearchRecSort::srExtension},
    {"size", Perusedir::TMySearchRecSort::srSize}, {"date", Perusedir::TMySearchRecSort::srDate},
};

struct FilesOptions {
  std::string dir, mask = "*.*", dirMask = "*.*", excludeFolders, excludeExt, sort = "name", save, load;
  bool subfolders = false, zips = false, hidden = false;
};

int RunFiles(const FilesOptions& o) {
  MyFileHandling::TFileAndDirIterator it(nullptr);
  it.SetFileMask(Rtl::FromUtf8(o.mask));
  it.SetDirMask(Rtl::FromUtf8(o.dirMask));
  it.SetIncludeSubFolders(o.subfolders);
  it.SetExcludedDirs(Rtl::FromUtf8(o.excludeFolders));
  it.SetExcludedExtensions(Rtl::FromUtf8(o.excludeExt));
  it.SetReadZipfiles(o.zips);
  it.SetAcceptHiddenFiles(o.hidden);
  it.SetSortOrder(kSortOrders.at(o.sort));
  SetStopAction([&it] { it.Stop(); });

  if (!o.load.empty()) {
    it.SetFavourites(Rtl::FromUtf8(o.load));
    if (!it.ReadFavourites()) {
      ReportError("cannot read favourites file " + o.load);
      return 2;
    }
  } else {
    if (o.dir.empty()) {
      ReportError("give a folder, or --load FAVOURITES");
      return 2;
    }
    std::optional<Rtl::String> head = ExistingFolder(o.dir);
    if (!head) return 2;
    it.SetHeadDir(*head);
    Progress progress("walking");
    it.OnFoundDir = [&](const Rtl::String& dir) { progress.Text(Utf8(dir)); };
    it.IterateFindingFiles();
  }

  // Buffered output: listing 100,000 files must not cost a write per line.
  std::string out;
  out.reserve(1 << 16);
  int32_t number = 0;
  Progress progress("listing");
  it.OnFilesProgress = [&](int32_t p) { progress.Percent(p); };
  it.OnProcessingAFile = [&](const Rtl::String& fullName, Perusedir::TMySearchRec& sr) {
    char head[32];
    std::snprintf(head, sizeof head, "%d\t", ++number);
    out += head;
    // A zip entry under its archive; the extracted copy is an internal detail.
    out += Utf8(Perusedir::ShownName(fullName, sr));
    out += '\t';
    out += std::to_string(sr.Size);
    out += '\n';
    if (out.size() > (1 << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  };
  if (o.load.empty()) {
    it.ProcessAllFilesFound();
  } else {
    // A loaded result is handed out only after a walk; list its listings.
    for (int32_t i = 0; i < it.DirCount() && !Interrupted(); ++i)
      if (const Perusedir::TFolderful* listing = it.fGetOneFolderful(i))
        for (int32_t j = 0; j < listing->fGetTotalFiles(); ++j) {
          Perusedir::TMySearchRec rec = listing->fGetASearchRec(j);
          it.OnProcessingAFile(listing->fGetAFullname(j), rec);
        }
  }
  progress.Done();
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  if (Interrupted()) {
    ReportError("stopped");
    return 130;
  }
  if (!o.save.empty()) {
    it.SetFavourites(Rtl::FromUtf8(o.save));
    if (!it.SaveFavourites()) {
      ReportError("cannot write favourites file " + o.save);
      return 2;
    }
  }
  return 0;
}

}  // namespace

CommandAction SetupFiles(CLI::App& app) {
  auto o = std::make_shared<FilesOptions>();
  CLI::App* sub = app.add_subcommand("files", "List the files under a folder, numbered in one sequence across the folders");
  sub->add_option("DIR", o->dir, "Head folder");
  sub->add_option("--mask", o->mask, "File masks, ';'-separated (default *.*)");
  sub->add_option("--dir-mask", o->dirMask, "Masks of the sub-folders to enter (default *.*)");
  sub->add_flag("--subfolders", o->subfolders, "Include sub-folders");
  sub->add_option("--exclude-folders", o->excludeFolders, "Masks of folders to leave out with everything below them");
  sub->add_option("--exclude-ext", o->excludeExt, "Extensions to leave out, ';'- or ','-separated");
  sub->add_flag("--zips", o->zips, "Look into zip archives and list their entries");
  sub->add_flag("--hidden", o->hidden, "Include hidden files and folders");
  sub->add_option("--sort", o->sort, "Order within a folder")->check(CLI::IsMember({"none", "name", "name-desc", "ext", "size", "date"}));
  sub->add_option("--save", o->save, "Write the result to this favourites file");
  sub->add_option("--load", o->load, "Read the result from this favourites file instead of walking");
  return [o] { return RunFiles(*o); };
}

}  // namespace Qx
