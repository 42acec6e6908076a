// qx files DIR ...: the iterator's numbered listing, and favourites files.
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "Console.h"
#include "MyFileHandling.h"
#include "PrintableName.h"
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
  bool subfolders = false, zips = false, hidden = false, null = false;
  // Zip archives: the entries' mask when it differs from --mask, the
  // extraction budget.
  std::optional<std::string> zipMask;
  int64_t zipBudget = Perusedir::kDefaultZipExtractionBudget;
};

// ---- zip archives ----

// Control characters of a name taken from an archive, as \xNN: a hostile
// entry name must not reach the terminal raw.
std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// "archive: entry: reason", or "archive: reason" when the archive failed.
std::string ZipProblemLine(const Perusedir::TZipProblem& p) {
  std::string line = "'" + Printable(Utf8(p.ZipFile)) + "': ";
  if (!p.EntryName.empty()) line += "'" + Printable(Utf8(p.EntryName)) + "': ";
  return line + Printable(Utf8(p.Reason));
}

// Applies the zip options and reports each refused entry or archive on
// stderr, counting them in problems.
void SetUpZips(MyFileHandling::TFileAndDirIterator& it, const FilesOptions& o, int& problems) {
  it.SetReadZipfiles(o.zips);
  it.SetZipMask(Rtl::FromUtf8(o.zipMask.value_or(o.mask)));
  it.SetZipExtractionBudget(o.zipBudget);
  it.OnZipProblem = [&problems](Perusedir::TPeruseDir* walker) {
    ++problems;
    ReportError(ZipProblemLine(walker->LastZipProblem));
  };
}

void AddZipOptions(CLI::App* sub, FilesOptions& o) {
  sub->add_flag("--zips", o.zips, "Look into zip archives and list their entries, shown under their archive");
  sub->add_option("--zip-mask", o.zipMask, "Masks of the zip entries to list (default: --mask)");
  sub->add_option("--zip-budget", o.zipBudget, "Most bytes one walk extracts from zip archives (default 256MiB)")
      ->transform(CLI::AsSizeValue(false));
}

// One record: "number TAB name TAB size" and a line break, the name escaped
// so that it stays on its line; with --null ended by NUL, the name as it is
// (number and size never hold a tab, so the name is what lies between).
void AppendRecord(std::string& out, int32_t number, const std::string& name, int64_t size, bool null) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
  out += '\t';
  if (null) out += name;
  else AppendPrintableName(out, name);
  out += '\t';
  out.append(digits, std::to_chars(digits, digits + sizeof digits, size).ptr);
  out += null ? '\0' : '\n';
}

// As find does: "qx: 'folder': reason" on stderr; the walk goes on.
void ReportFolderProblems(MyFileHandling::TFileAndDirIterator& it, int32_t& problems) {
  it.OnFolderProblem = [&problems](const Rtl::String& dir, const Rtl::String& reason) {
    ++problems;
    const Rtl::String shown = dir.size() > 1 ? Rtl::ExcludeTrailingPathDelimiter(dir) : dir;
    ReportError("'" + PrintableName(Utf8(shown)) + "': " + Utf8(reason));
  };
}

int RunFiles(const FilesOptions& o) {
  MyFileHandling::TFileAndDirIterator it(nullptr);
  it.SetFileMask(Rtl::FromUtf8(o.mask));
  it.SetDirMask(Rtl::FromUtf8(o.dirMask));
  it.SetIncludeSubFolders(o.subfolders);
  it.SetExcludedDirs(Rtl::FromUtf8(o.excludeFolders));
  it.SetExcludedExtensions(Rtl::FromUtf8(o.excludeExt));
  int zipProblems = 0;
  SetUpZips(it, o, zipProblems);
  it.SetAcceptHiddenFiles(o.hidden);
  it.SetSortOrder(kSortOrders.at(o.sort));
  SetStopAction([&it] { it.Stop(); });
  int32_t folderProblems = 0;
  ReportFolderProblems(it, folderProblems);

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
    it.OnFoundDir = [&](const Rtl::String& dir) { progress.Text(PrintableName(Utf8(dir))); };
    it.IterateFindingFiles();
  }

  // Buffered output: listing 100,000 files must not cost a write per line.
  std::string out;
  out.reserve(1 << 16);
  int32_t number = 0;
  Progress progress("listing");
  it.OnFilesProgress = [&](int32_t p) { progress.Percent(p); };
  it.OnProcessingAFile = [&](const Rtl::String& fullName, Perusedir::TMySearchRec& sr) {
    // A zip entry under its archive; the extracted copy is an internal detail.
    AppendRecord(out, ++number, Utf8(Perusedir::ShownName(fullName, sr)), sr.Size, o.null);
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
  // Like find: what could not be listed or read makes the status 1.
  return zipProblems + folderProblems > 0 ? 1 : 0;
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
  AddZipOptions(sub, *o);
  sub->add_flag("--hidden", o->hidden, "Include hidden files and folders");
  sub->add_option("--sort", o->sort, "Order within a folder")->check(CLI::IsMember({"none", "name", "name-desc", "ext", "size", "date"}));
  sub->add_option("--save", o->save, "Write the result to this favourites file");
  sub->add_option("--load", o->load, "Read the result from this favourites file instead of walking");
  sub->add_flag("-0,--null", o->null,
                "End each record with NUL instead of a line break and write names as they are (as find -print0). "
                "Without it, names are escaped whether or not the output is a terminal: control characters as "
                "\\n, \\t, ... or \\ooo, bytes that are not UTF-8 as \\ooo, a backslash as \\\\");
  sub->footer("Folders that cannot be read are reported on stderr and the rest is listed; the exit status is then 1.");
  return [o] { return RunFiles(*o); };
}

}  // namespace Qx
