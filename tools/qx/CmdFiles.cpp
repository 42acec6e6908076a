// qx files DIR ...: the iterator's numbered listing, and favourites files.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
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

// "archive: entry: reason", or "archive: reason" when the archive failed.
std::string ZipProblemLine(const Perusedir::TZipProblem& p) {
  // A hostile entry name must not reach the terminal raw.
  std::string line = "'" + PrintableName(Utf8(p.ZipFile)) + "': ";
  if (!p.EntryName.empty()) line += "'" + PrintableName(Utf8(p.EntryName)) + "': ";
  return line + PrintableName(Utf8(p.Reason));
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

void AddZipOptions(Subcommand& sub, FilesOptions& o) {
  sub.AddFlag("--zips", o.zips, "Look into zip archives and list their entries, shown under their archive");
  sub.AddOption("--zip-mask", o.zipMask, "Masks of the zip entries to list (default: --mask)");
  sub.AddOption("--zip-budget", o.zipBudget,
                "Most bytes one walk extracts from zip archives, counting whole blocks, an inode per file and the "
                "folders made (default 256MiB)")
      .WithSizeUnits();
}

void AppendNumber(std::string& out, int64_t n) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// A name as it goes into a record: escaped so that it stays on its line, or
// with --null as it is.
void AppendName(std::string& out, std::string_view utf8, bool null) {
  if (null) out += utf8;
  else AppendPrintableName(out, utf8);
}

// Rtl::ToUtf8 without a string of its own for the ASCII names of most files.
void AssignUtf8(std::string& out, const Rtl::String& s) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] >= 0x80) {
      Rtl::AppendUtf8(out, Rtl::StringView(s).substr(i));
      return;
    }
    out += static_cast<char>(s[i]);
  }
}

// The records of one listing: "number TAB name TAB size" and a line break;
// with --null ended by NUL, the name as it is (number and size never hold a
// tab, so the name is what lies between). A file's name is its folder's, made
// ready once per folder, followed by its own.
class TRecordWriter {
public:
  explicit TRecordWriter(bool null) : FNull(null) { FOut.reserve(kBlock + (1 << 16)); }

  // Folders come in order, so the next one mostly shares the folders above
  // it with the last: their part of the record is kept, and the rest is made
  // one folder at a time. Escaping a name never looks across a '/'.
  void StartFolder(const Rtl::String& folder) {
    const size_t common = std::mismatch(folder.begin(), folder.end(), FFolder.begin(), FFolder.end()).first -
                          folder.begin();
    while (!FMarks.empty() && FMarks.back().Units > common) FMarks.pop_back();
    size_t at = FMarks.empty() ? 0 : FMarks.back().Units;
    FFolderName.resize(FMarks.empty() ? 0 : FMarks.back().Bytes);
    FFolder = folder;
    while (at < folder.size()) {
      const size_t slash = folder.find(u'/', at);
      const size_t end = slash == Rtl::String::npos ? folder.size() : slash + 1;
      FName.clear();
      Rtl::AppendUtf8(FName, Rtl::StringView(folder).substr(at, end - at));
      AppendName(FFolderName, FName, FNull);
      if (slash != Rtl::String::npos) FMarks.push_back({end, FFolderName.size()});
      at = end;
    }
  }

  void Add(const Rtl::String& fullName, const Perusedir::TMySearchRec& sr) {
    AppendNumber(FOut, ++FNumber);
    FOut += '\t';
    if (InFolder(fullName, sr)) {
      FOut += FFolderName;
      if (AppendPlainName(sr.Name)) {
        FinishRecord(sr);
        return;
      }
      AssignUtf8(FName, sr.Name);
    } else {
      // A zip entry under its archive; the extracted copy is an internal detail.
      FName = Utf8(Perusedir::ShownName(fullName, sr));
    }
    AppendName(FOut, FName, FNull);
    FinishRecord(sr);
  }

  // Standard output in large blocks: listing 100,000 files must not cost a
  // write per line, nor many small ones.
  void Flush() {
    std::fwrite(FOut.data(), 1, FOut.size(), stdout);
    FOut.clear();
  }

private:
  static constexpr size_t kBlock = size_t{1} << 20;

  // A name of printable ASCII without a backslash goes out as it is, escaped
  // or not; false (nothing added) for any other.
  bool AppendPlainName(const Rtl::String& name) {
    for (char16_t c : name)
      if (c < u' ' || c > u'~' || c == u'\\') return false;
    const size_t at = FOut.size();
    FOut.resize(at + name.size());
    for (size_t i = 0; i < name.size(); ++i) FOut[at + i] = static_cast<char>(name[i]);
    return true;
  }

  void FinishRecord(const Perusedir::TMySearchRec& sr) {
    FOut += '\t';
    AppendNumber(FOut, sr.Size);
    FOut += FNull ? '\0' : '\n';
    if (FOut.size() >= kBlock) Flush();
  }

  bool InFolder(const Rtl::String& fullName, const Perusedir::TMySearchRec& sr) const {
    // Compared as bytes: a character at a time costs more than the rest of the record.
    const auto same = [](const char16_t* a, const char16_t* b, size_t n) {
      return std::memcmp(a, b, n * sizeof(char16_t)) == 0;
    };
    return !FFolder.empty() && sr.ZipFile.empty() && fullName.size() == FFolder.size() + sr.Name.size() &&
           same(fullName.data() + FFolder.size(), sr.Name.data(), sr.Name.size()) &&
           same(fullName.data(), FFolder.data(), FFolder.size());
  }

  const bool FNull;
  int64_t FNumber = 0;
  Rtl::String FFolder;      // empty outside a folder's listing
  std::string FFolderName;  // FFolder as it goes into a record
  // Where FFolder and FFolderName stand after each '/' of FFolder.
  struct TMark {
    size_t Units = 0, Bytes = 0;
  };
  std::vector<TMark> FMarks;
  std::string FName;
  std::string FOut;
};

// As find does: "qx: 'folder': reason" on stderr; the walk goes on.
void ReportFolderProblems(MyFileHandling::TFileAndDirIterator& it, int32_t& problems) {
  it.OnFolderProblem = [&problems](const Rtl::String& dir, const Rtl::String& reason) {
    ++problems;
    const Rtl::String shown = dir.size() > 1 ? Rtl::ExcludeTrailingPathDelimiter(dir) : dir;
    ReportError("'" + PrintableName(Utf8(shown)) + "': " + Utf8(reason));
  };
}

// A walk keeps a record for every file found. Where the system offers huge
// pages, the heap that holds them is given them: a walk of 100,000 files then
// takes a dozen page faults instead of thousands.
void HeapInHugePages() {
  constexpr size_t kHugePage = size_t{2} << 20, kReach = size_t{64} << 20;
  // The heap grows by kReach at once, so that one stretch of it can be
  // marked: blocks too small to be mapped on their own fill what the heap
  // holds until it grows.
  ::mallopt(M_TOP_PAD, static_cast<int>(kReach));
  const auto end = [] { return reinterpret_cast<uintptr_t>(::sbrk(0)); };
  const uintptr_t before = end();
  void* blocks[8] = {};
  for (void*& block : blocks)
    if (end() - before < kReach / 2) block = std::malloc(size_t{64} << 10);
  const uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1), to = end() & ~(kHugePage - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  for (void* block : blocks) std::free(block);
}

// The walk's helper threads keep what they read of each folder until its
// listing takes it. In heaps of their own, what they leave free when the
// listing is done cannot hold the records made after: one heap for all.
void OneHeapForAllThreads() { ::mallopt(M_ARENA_MAX, 1); }

int RunFiles(const FilesOptions& o) {
  if (o.load.empty()) {
    OneHeapForAllThreads();
    HeapInHugePages();
  }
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
    // Made only where it is shown: a walk finds thousands of folders.
    if (progress.Shown()) it.OnFoundDir = [&](const Rtl::String& dir) { progress.Text(PrintableName(Utf8(dir))); };
    it.IterateFindingFiles();
  }

  TRecordWriter records(o.null);
  Progress progress("listing");
  it.OnFilesProgress = [&](int32_t p) { progress.Percent(p); };
  it.OnProcessingAFolder = [&](const Rtl::String& dir, int32_t, int32_t, int32_t) {
    records.StartFolder(Rtl::IncludeTrailingPathDelimiter(dir));
  };
  it.OnProcessingAFile = [&](const Rtl::String& fullName, Perusedir::TMySearchRec& sr) { records.Add(fullName, sr); };
  if (o.load.empty()) {
    it.ProcessAllFilesFound();
  } else {
    // A loaded result is handed out only after a walk; list its listings.
    for (int32_t i = 0; i < it.DirCount() && !Interrupted(); ++i)
      if (const Perusedir::TFolderful* listing = it.fGetOneFolderful(i)) {
        records.StartFolder(listing->fGetDirName());
        for (int32_t j = 0; j < listing->fGetTotalFiles(); ++j)
          records.Add(listing->fGetAFullname(j), listing->fGetASearchRec(j));
      }
  }
  progress.Done();
  records.Flush();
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

CommandAction SetupFiles(CommandLine& commandLine) {
  auto o = std::make_shared<FilesOptions>();
  Subcommand sub =
      commandLine.AddSubcommand("files", "List the files under a folder, numbered in one sequence across the folders");
  sub.AddOption("DIR", o->dir, "Head folder");
  sub.AddOption("--mask", o->mask, "File masks, ';'-separated (default *.*)");
  sub.AddOption("--dir-mask", o->dirMask, "Masks of the sub-folders to enter (default *.*)");
  sub.AddFlag("--subfolders", o->subfolders, "Include sub-folders");
  sub.AddOption("--exclude-folders", o->excludeFolders, "Masks of folders to leave out with everything below them");
  sub.AddOption("--exclude-ext", o->excludeExt, "Extensions to leave out, ';'- or ','-separated");
  AddZipOptions(sub, *o);
  sub.AddFlag("--hidden", o->hidden, "Include hidden files and folders");
  sub.AddOption("--sort", o->sort, "Order within a folder").OneOf({"none", "name", "name-desc", "ext", "size", "date"});
  sub.AddOption("--save", o->save, "Write the result to this favourites file");
  sub.AddOption("--load", o->load, "Read the result from this favourites file instead of walking");
  sub.AddFlag("-0,--null", o->null,
                "End each record with NUL instead of a line break and write names as they are (as find -print0). "
                "Without it, names are escaped whether or not the output is a terminal: control characters as "
                "\\n, \\t, ... or \\ooo, bytes that are not UTF-8 as \\ooo, a backslash as \\\\");
  sub.SetFooter(
      "Folders that cannot be read are reported on stderr and the rest is listed; the exit status is then 1.");
  return [o] { return RunFiles(*o); };
}

}  // namespace Qx
