#pragma once
// The directory walker: finds the sub-folders below a head folder and lists
// the accepted files of one folder at a time, optionally with the entries of
// the zip archives it holds.
//
// What the walk follows and what it leaves out:
// - Symbolic links to folders are never followed, and a folder reached twice
//   (same device and inode, e.g. through a bind mount) is visited once, so no
//   tree can make the walk loop. Symbolic links to files are listed with the
//   size and time of the file they point to; dangling links are left out.
// - A folder is visited only as the folder the search found: one that was
//   replaced by a symbolic link, or by another folder, since it was found is
//   not entered (EnterFolder and FillList raise Rtl::EOSError). The head
//   folder may itself be a link; it is taken as given.
// - The walk never changes the process's current folder: every folder is
//   opened by name (a relative name starts at the caller's current folder)
//   and read through its descriptor, at any depth, also where its full name
//   is longer than PATH_MAX.
// - With ReadAhead, folders are read a little ahead of their listings: a
//   listing holds its files as they were when their folder was read, and a
//   folder whose entries have changed since is read again at its listing.
// - A folder that cannot be opened, read or searched (permissions, a failing
//   disk) is reported once through OnFolderProblem and left out with what is
//   below it; the walk goes on. A folder that has vanished or been replaced
//   since it was found is no problem: it is left out without a word.
// - Only regular files are listed: fifos, sockets and devices never are (a
//   host opening a fifo would hang). Linux has no system attribute, so
//   AcceptSystemFiles only matters for attribute bits carried from elsewhere.
// - Names beginning with '.' are hidden: such files and folders (and what is
//   below such a folder) are taken only when AcceptHiddenFiles is set.
// - FileMask and ZipMask match file names, DirMask sub-folder names (masks as
//   in Rtl::TMaskList). A folder that DirMask refuses is not reported, but the
//   folders below it are still searched. ExcludedFoldersMask is a ';'
//   separated list of folder-name masks: a folder whose own name matches is
//   left out with everything below it. ExcludedExtensions is a ';' or ','
//   separated list of extensions, with or without the dot, compared without
//   regard to case.
// - With ReadZipfiles set and TreatZipsLikeAnyOtherFile clear, an archive
//   (".zip") is not a file of the listing: its entries that pass ZipMask are
//   extracted into a private cache folder under the system temporary folder
//   (one folder per archive path and modification time, reused by later
//   walks) and listed as files of the archive's folder, under the full names
//   of the extracted copies (ShownName gives the name to show). An entry whose
//   name or one of whose folders begins with '.' is hidden, as on disk.
//   Entries that are absolute, contain "..", are links, are larger than
//   MaxZipEntrySize, would share one copy with another entry ("a//c.txt"
//   and "a/c.txt") or do not fit the walk's extraction budget or the free
//   space and inodes are refused and reported through OnZipProblem, as is a
//   damaged archive; the walk goes on.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rtl/Masks.h"
#include "rtl/Streams.h"
#include "rtl/String.h"

namespace Zip {
class TZipArchiver;
struct TZipEntryInfo;
}  // namespace Zip

namespace Perusedir {

using Rtl::String;

// Orders of a folder's listing.
enum class TMySearchRecSort : uint8_t {
  srUnsorted = 0,           // the order the file system gave
  srName = 1,               // by name, case-insensitive and locale-aware (the default)
  srNameDescending = 2,
  srExtension = 3,          // by extension, then by name
  srSize = 4,               // smallest first, then by name
  srDate = 5,               // oldest first, then by name
};
constexpr uint8_t TMySearchRecSortLast = 5;

struct TMySearchRec {
  String Name;              // without the folder
  int64_t Size = 0;
  double Time = 0;          // last write, local time as an OLE date
  int32_t Attr = 0;         // Windows attribute bits (Rtl::faArchive, ...)
  String ZipFile;           // for an entry of a zip archive: the archive's full name
  String ZipEntryName;      // ... and the entry's name inside it
  String ExtractedName;     // ... and the full name of its extracted copy
};

// ---- zip entries: the name shown and the name opened ----
// A file on disk is shown under its full name. An entry of a zip archive is
// shown under the archive it came from, "<archive's full name>/<entry name>"
// (".../arquivo/cartas.zip/carta-1.txt"). That name cannot be opened: the
// full name handed out everywhere else (fGetAFullname, OnProcessingAFile's
// FullName, DetailedListOfAllFiles, FoundMatch) stays the extracted copy's,
// which can. FullName is the name the iterator handed out with sr.
String ShownName(const String& FullName, const TMySearchRec& sr);

class TPeruseDir;

using TFoundDirEvent = std::function<void(const String& DirName)>;
using TAllFilesProgressEvent = std::function<void(int32_t percent)>;
using TMyDirProgressEvent = std::function<void(int32_t FolderIndex)>;
using TProcessingAFileEvent = std::function<void(const String& FullName, TMySearchRec& sr)>;
// An archive is opened; EntryCount entries will be examined.
using TZipStartReadingEvent = std::function<void(const String& ZipName, int32_t EntryCount)>;
// One entry of the archive is examined.
using TZipReadingEvent = std::function<void(const String& ZipName, const String& EntryName)>;
// Acceptable starts true; the handler may refuse the file.
using TCheckFileAcceptableEvent = std::function<void(const String& FullName, const TMySearchRec& sr, bool& Acceptable)>;
// Sender is the walker; its LastZipProblem says what went wrong.
using TNotifyEvent = std::function<void(TPeruseDir* Sender)>;
// A folder could not be read; Reason is the system's ("Permission denied").
using TFolderProblemEvent = std::function<void(const String& DirName, const String& Reason)>;

struct TZipProblem {
  String ZipFile;
  String EntryName;  // empty when the archive as a whole failed
  String Reason;
};

// An archive's folder in the cache of extracted archives that a walk wrote into.
struct TZipCacheWrite {
  std::string Folder;
  int64_t Cost = 0;     // what its new copies and folders cost
  bool WasNew = false;  // this walk made it
};

struct TArchiveFinds;  // the walker's own, while it reads an archive
struct TFolderReading;  // the walker's own, while it reads a folder
class TReadAhead;       // the walker's own, while it lists folders
struct TSearchSlot;     // the walker's own, while it searches
class TSearchReader;    // the walker's own, while it searches

// What one walk may extract from zip archives unless told otherwise.
constexpr int64_t kDefaultZipExtractionBudget = int64_t{256} << 20;

class TFolderful;

// What a walk takes by its name: the masks, the exclusions and the settings
// that bear on names. A value, so that helper threads read a copy of their
// own rather than the walker.
struct TNameFilter {
  Rtl::TMaskList FileMask, DirMask, ZipMask, ExcludedFolders;
  std::vector<String> ExcludedExtensions;  // upper case, without the dot
  bool ReadZipfiles = false, TreatZipsLikeAnyOtherFile = false, AcceptHiddenFiles = false;

  bool AcceptsFileName(const String& name) const;
  // Whether every file that is not hidden is taken, whatever its name, and
  // none is an archive to read: then names need no look.
  bool AcceptsEveryName() const;
  bool IsZipToRead(const String& name) const;
  bool AcceptsZipEntryName(const String& name) const;
  // A folder left out with what is below it, and a folder reported and listed.
  bool IsExcludedFolder(const String& name) const;
  bool AcceptsFolderName(const String& name) const { return DirMask.Matches(name); }
  bool HasExcludedExtension(const String& name) const;
};

class TPeruseDir {
public:
  TPeruseDir(const String& FileMask, const String& DirMask, const String& ZipMask, const String& ExcludedFoldersMask,
             const String& ExcludedExtensions, bool ReadZipfiles, bool TreatZipsLikeAnyOtherFile,
             bool AcceptSystemFiles, bool AcceptHiddenFiles);
  ~TPeruseDir();
  TPeruseDir(const TPeruseDir&) = delete;
  TPeruseDir& operator=(const TPeruseDir&) = delete;

  // Reports every accepted folder below head (not head itself) through
  // DirFoundProc, with its full name ending in '/'. Yields once per folder
  // searched and stops early once Processing is false.
  void ProcessAllSubDirectories(const String& head);

  // Opens folder and keeps it open for the FillList of its listing that
  // follows; the current folder stays as it is. Raises Rtl::EOSError when it
  // cannot be entered or is no longer the folder the search found.
  void EnterFolder(const String& folder);
  // EnterFolder that gives the reason instead of raising: 0 when folder is
  // open for its listing (and may be read and searched), else an errno value
  // as FolderAccessError gives it. One path walk for the check and the open.
  int TryEnterFolder(const String& folder);
  // A descriptor of folder for listing, owned by the caller: the one that
  // EnterFolder opened, or a fresh one opened with the same checks.
  int TakeFolderToList(const String& folder);

  std::function<void(const String&)> DirFoundProc;
  TZipReadingEvent OnZipReading;
  TZipStartReadingEvent OnZipStartReading;
  TNotifyEvent OnZipProblem;
  TCheckFileAcceptableEvent OnCheckFileAcceptable;

  bool Processing = true;
  int32_t FoldersFound = 0;
  int32_t ZipsExamined = 0;
  // ---- zip archives: limits of the extraction, the cache ----
  // An entry declaring or yielding more bytes than this is refused.
  int64_t MaxZipEntrySize = int64_t{1} << 30;
  // Bytes one walk may extract in all; an entry that would go beyond it is
  // refused (copies already in the cache cost nothing).
  int64_t ZipExtractionBudget = kDefaultZipExtractionBudget;
  // Free space an extraction always leaves on the cache's volume: the larger
  // of this and a twentieth of the volume (at most 2 GiB); and free inodes: the larger of
  // ZipFreeInodeReserve and a twentieth of the volume's.
  int64_t ZipFreeSpaceReserve = int64_t{64} << 20;
  int64_t ZipFreeInodeReserve = 1000;
  // The prune of the cache: archive folders unused for ZipCacheMaxAge
  // seconds go, then the least recently used ones while the cache costs more
  // than ZipCacheMaxBytes or its volume lacks a reserve above; a folder used
  // in the last ZipCacheInUseSeconds always stays (a walk elsewhere may be
  // listing it or writing into it), and part files of processes that are
  // gone are removed. What a folder costs counts its blocks and inodes, as for
  // the budget. Before its first archive a walk prunes when the last prune
  // is ZipCachePruneInterval seconds old, or when the cache or its volume is
  // over a bound; a prune measures every folder again once the last such
  // measure is ZipCacheMeasureInterval seconds old, else only those the
  // cache's index does not know.
  int64_t ZipCacheMaxBytes = int64_t{1} << 30;
  int64_t ZipCacheMaxAge = 7 * 24 * 3600;
  int64_t ZipCacheInUseSeconds = 3600;
  int64_t ZipCachePruneInterval = 3600;
  int64_t ZipCacheMeasureInterval = 7 * 24 * 3600;
  bool ZipCachePruned = false;  // set once this walk has looked at the cache
  // What this walk has written into the cache, also for failed entries: each
  // copy's data in whole blocks, plus a block for each new file's inode and
  // two for each new folder. The budget bounds this.
  int64_t ZipExtractedBytes = 0;
  // Where archives are extracted; defaults to a private folder of this user
  // under the system temporary folder.
  String ZipCacheFolder;
  TZipProblem LastZipProblem;
  // Prunes now; PruneZipCacheIfDue only when a prune is due.
  void PruneZipCache(const String& cacheFolder);
  void PruneZipCacheIfDue(const String& cacheFolder);
  // What this walk wrote into the cache goes to the cache's index in batches,
  // and when the walker goes.
  std::string ZipCacheWritesFolder;
  std::vector<TZipCacheWrite> ZipCacheWrites;
  void RecordZipCacheWrites() noexcept;

  // What the walk takes by name (see TNameFilter).
  const TNameFilter& Filter() const { return FFilter; }
  bool AcceptsFileName(const String& name) const { return FFilter.AcceptsFileName(name); }
  bool AcceptsEveryName() const { return FFilter.AcceptsEveryName(); }
  bool IsZipToRead(const String& name) const { return FFilter.IsZipToRead(name); }
  bool AcceptsHidden() const { return FFilter.AcceptHiddenFiles; }
  bool AcceptsSystem() const { return FAcceptSystemFiles; }
  // Extracts the accepted entries of an archive and adds them to list.
  void ReadZipInto(const String& zipFullName, std::vector<TMySearchRec>& list);
  void ReportZipProblem(const String& zipFile, const String& entry, const String& reason);
  // Extracts one entry within the limits above into a part file beside dest,
  // making its folders, and returns its name; "" (reported) when refused.
  String ExtractToPart(Zip::TZipArchiver& archive, const Zip::TZipEntryInfo& entry, const String& dest,
                       const String& zipFullName, TArchiveFinds& finds);
  // Flushes the new copies of an archive and renames them into place, then
  // adds what is in place to list.
  void PutInPlace(const String& zipFullName, const String& folder, TArchiveFinds& finds,
                  std::vector<TMySearchRec>& list);
  // Where FillList gathers a folder's files; reused from folder to folder.
  std::vector<TMySearchRec> ListingBuffer;

  // ---- reading folders ahead of their listings ----
  // Folders that will be listed next, in this order: up to ReadAheadHelpers
  // threads read them ahead while the caller lists the ones before, and
  // FillList takes what they read when the folder has not changed since
  // (see Perusedir_readahead.h). No event runs on a helper; they end with
  // the walker or the next ReadAhead. ReadAheadHelpers is one fewer than the
  // processors, at most 2; 0 reads nothing ahead. A folder changed less than
  // ReadAheadSettledSeconds before it would be read ahead is not (unset: as
  // the folder's file system keeps times, 0.1 s or 3 s).
  void ReadAhead(std::vector<String> folders);
  unsigned ReadAheadHelpers = 0;
  std::optional<double> ReadAheadSettledSeconds;
  // The order the listings are sorted in, when only their order matters (not
  // that of the OnCheckFileAcceptable calls): the search's helpers then sort
  // what they keep of a folder so, and its listing needs no sort of its own.
  // srUnsorted: they keep the reading order.
  TMySearchRecSort ListingOrder = TMySearchRecSort::srUnsorted;
  // The search keeps what it read of each folder to be listed, so that its
  // listing needs not read it again; those count among the folders read
  // ahead. Folders read ahead so far, and listings that took what was read
  // (the others read their folder again).
  int32_t FoldersReadAhead() const;
  int32_t ListingsReadAhead = 0;
  // Used by TFolderful::FillList: what was read ahead of folder, now open as
  // folderFd, or nullptr; and the reading of a folder that was not.
  std::unique_ptr<TFolderReading> TakeReadAhead(const String& folder, int folderFd);
  // What the search read of folder, when TryEnterFolder has just found it
  // unchanged since; the listing then needs no descriptor. Else nullptr.
  std::unique_ptr<TFolderReading> TakeVerifiedReading(const String& folder);
  TFolderReading& Reading();

  // ---- folders that cannot be read ----
  TFolderProblemEvent OnFolderProblem;
  // Folders reported through OnFolderProblem.
  int32_t FolderProblems = 0;
  // Reports folder once, unless error says it is simply not there (any more).
  void ReportFolderProblem(const String& folder, int error);
  // Why folder cannot be listed: 0, or an errno value (File_utils::
  // FolderAccessError), checked against what the search found.
  int FolderAccessError(const String& folder);

  // A folder left out with what is below it, and a folder reported and listed.
  bool IsExcludedFolder(const String& name) const { return FFilter.IsExcludedFolder(name); }
  bool AcceptsFolderName(const String& name) const { return FFilter.AcceptsFolderName(name); }

private:
  // Reads slot's folder for the search on this thread; false (reported)
  // when it cannot be read.
  bool SearchHere(TSearchSlot& slot, TSearchReader& reader);
  bool AcceptsZipEntryName(const String& name) const { return FFilter.AcceptsZipEntryName(name); }
  int OpenFolder(const String& folder);
  // OpenFolder without raising: -1 and error set; seen gets the folder's
  // status when the search found it.
  int TryOpenFolder(const String& folder, int& error, struct stat* seen = nullptr);
  // Whether what the search kept of folder is still what it holds, told
  // without opening it; false when there is no such reading.
  bool KeptReadingHolds(const String& folder);
  std::unique_ptr<TFolderReading> TakeKeptReading(const String& folder);
  // Opens a name of PATH_MAX or more below the folder of such a name opened
  // last, when it is that folder or one just below it.
  int OpenLongName(const String& folder, const std::string& path, int flags) const;
  void CloseEnteredFolder();
  void CloseAnchor();

  // What the search saw of each folder it found, by full name.
  struct TSeenFolder {
    uint64_t Dev = 0, Ino = 0;
    bool IsHead = false;  // named by the caller, so a link there is followed
    // What the search read of a folder to be listed, with the folder's state then.
    std::unique_ptr<TFolderReading> Kept;
  };
  std::unordered_map<String, TSeenFolder> FSeenFolders;
  std::unique_ptr<TFolderReading> FReading;
  std::unique_ptr<TReadAhead> FReadAhead;
  std::unordered_set<String> FReportedFolders;
  int FEnteredFd = -1;
  int32_t FFoldersKept = 0;
  // The folder TryEnterFolder found unchanged since the search read it: its
  // listing takes that reading and opens nothing.
  String FVerifiedName;
  std::unique_ptr<TFolderReading> FVerified;
  // The folder with a name of PATH_MAX or more opened last, kept open so that
  // a deep tree is not resolved from its head again for each folder.
  int FAnchorFd = -1;
  String FAnchorName;
  String FEnteredName;

  TNameFilter FFilter;
  bool FAcceptSystemFiles;
};

// One folder's listing.
class TFolderful {
public:
  explicit TFolderful(const String& folderName);

  // Lists the accepted files of the folder; with nullptr the listing stays
  // empty. Raises Rtl::EOSError when the folder cannot be read.
  void FillList(TPeruseDir* walker);

  int32_t fGetTotalFiles() const { return static_cast<int32_t>(FFiles.size()); }
  const String& fGetDirName() const { return FDirName; }
  String fGetAFullname(int32_t j) const;
  // fGetAFullname into a string that keeps its room from file to file.
  void AssignFullname(int32_t j, String& out) const;
  String fGetAShortName(int32_t j) const;
  // File j as a user is shown it: see ShownName.
  String fGetAShownName(int32_t j) const;
  TMySearchRec fGetASearchRec(int32_t j) const;
  // fGetASearchRec into a record that keeps its room from file to file.
  void AssignSearchRec(int32_t j, TMySearchRec& out) const;
  void fSetSort(TMySearchRecSort order);

  // A versioned binary layout; ReadFromFile leaves the stream just after what
  // SaveToFile wrote. ReadFromFile returns false for a listing written by a
  // later layout version (skipping it), and raises Rtl::EReadError for data
  // that is truncated or whose counts or lengths exceed what is left.
  bool SaveToFile(Rtl::TStream& stream) const;
  bool ReadFromFile(Rtl::TStream& stream);
  // Moves the stream past one listing without reading it.
  static void SkipInFile(Rtl::TStream& stream);

  int32_t FolderIndex = 0;
  int32_t FirstFileNum = 2147483647;
  int32_t LastFileNum = -1;

private:
  // A file of the listing, small: a walk keeps one for every file it finds.
  // The names lie one after another in FNames; the names that only entries
  // of zip archives have, in FZipNames.
  struct TEntry {
    uint32_t NameAt = 0, NameLength = 0;
    int64_t Size = 0;
    double Time = 0;
    int32_t Attr = 0;
    int32_t ZipNames = -1;  // index in FZipNames, or -1
  };
  struct TZipNames {
    String ZipFile, ZipEntryName, ExtractedName;
  };
  const TEntry& At(int32_t j) const;
  Rtl::StringView NameOf(const TEntry& e) const { return Rtl::StringView(FNames).substr(e.NameAt, e.NameLength); }
  void Clear();
  // Adds a file whose name is already at the end of FNames, from at on.
  void AddNamed(size_t at, int64_t size, double time, int32_t attr);
  void Add(const TMySearchRec& r);
  // Gives back the room a listing read in pieces has left over.
  void Trim();

  String FDirName;  // ends with '/'
  // The order FFiles is known to be in: what fSetSort gave, or what the reading came in.
  std::optional<TMySearchRecSort> FSortedAs;
  std::vector<TEntry> FFiles;
  String FNames;
  std::vector<TZipNames> FZipNames;
};

}  // namespace Perusedir
