#pragma once
// TFileAndDirIterator: finds the files to work on under a head folder,
// numbers them in one sequence across the folders, hands them to the host
// one by one with progress, and saves or reloads the whole result as a
// favourites file.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Perusedir.h"
#include "rtl/Component.h"
#include "rtl/Files.h"
#include "rtl/OperationGuard.h"
#include "rtl/String.h"
#include "rtl/StringList.h"

namespace MyFileHandling {

using Rtl::String;
using Perusedir::TAllFilesProgressEvent;
using Perusedir::TCheckFileAcceptableEvent;
using Perusedir::TFolderful;
using Perusedir::TFolderProblemEvent;
using Perusedir::TFoundDirEvent;
using Perusedir::TMyDirProgressEvent;
using Perusedir::TMySearchRec;
using Perusedir::TMySearchRecSort;
using Perusedir::TNotifyEvent;
using Perusedir::TPeruseDir;
using Perusedir::TProcessingAFileEvent;
using Perusedir::TZipReadingEvent;
using Perusedir::TZipStartReadingEvent;
// Zip entries: the name a user is shown beside the name that opens the file.
using Perusedir::ShownName;

// One listing per folder slot; a slot may be empty.
using TFolderfulArray = std::vector<std::unique_ptr<TFolderful>>;

// Declared for hosts; the iterator does not use them.
struct TDirAndSearchRec {
  String dir;
  Rtl::TSearchRec sr;
};
enum filehandletype : uint8_t { anyf = 0, readonlyf = 1, hiddenf = 2, systemf = 3, archivef = 4 };
using filehandleset = uint8_t;  // bit (1 << filehandletype)

using TOnDoneSubFoldersEvent = std::function<void(int32_t folders)>;
using TOnDoneFileIteratingEvent = std::function<void(int32_t zips_examined)>;
using TProcessingAFolderEvent =
    std::function<void(const String& DirName, int32_t n, int32_t out_of, int32_t valid_files_within)>;

class TFileAndDirIterator : public Rtl::TComponent {
public:
  explicit TFileAndDirIterator(Rtl::TComponent* AOwner);
  ~TFileAndDirIterator() override;
  String ClassName() const override { return u"TFileAndDirIterator"; }

  // The walk: fills Dirs, the listings, DirCount, TotalFiles, HeadDirFiles.
  void IterateFindingFiles();
  // Hands every found file to OnProcessingAFile in global order, with progress.
  void ProcessAllFilesFound();
  // Fills DetailedListOfAllFiles with every found file's full name.
  void BuildDetailedList();
  // Full name of the first found file whose short name equals the given one
  // (ASCII case ignored, no wildcards), or "".
  String FoundMatch(const String& aShortFilename);
  // Full names of the entries on disk matching the pattern in every listed
  // folder; the caller owns the list.
  std::unique_ptr<Rtl::TStringList> FoundMatchesWildcarded(const String& aShortFilename);
  // Safe at any time, also from a handler of a running operation.
  void Stop();
  void Clear();
  // Refused (EComponentBusy) during a walk, except for the listings the walk
  // has already handed to OnDirProgress (so that a host taking each folder as
  // it comes need not hold them all); a handler of the passes may free
  // listings it has finished with.
  void FreeAFolderFul(int32_t index);
  TFolderful* fGetOneFolderful(int32_t index) const;
  // Appends a folder to Dirs and fires OnFoundDir; the walker calls it back.
  void AddADir(const String& folderName);

  // The favourites file. Saving writes beside the target and replaces it
  // only when everything was written.
  //
  // The walk, the passes, the searches, Clear and the favourites run one at a
  // time: called from a handler (or a yield) of another, or from another
  // thread while one runs, they raise Rtl::EComponentBusy naming it.
  bool SaveFavourites();
  bool ReadFavourites();

  // ---- public, read-only ----
  const Rtl::TStringList& Dirs() const { return *fDirs; }
  int32_t folders() const { return fDircount; }
  int32_t DirCount() const { return fDircount; }
  int32_t HeadDirFiles() const { return fHeadDirFiles; }
  int32_t TotalFiles() const { return fTotal; }

  // ---- published ----
  bool ProcessingFiles() const { return fprocessing_files; }
  bool ReadZipfiles() const { return fReadZipfiles; }
  void SetReadZipfiles(bool v) { fReadZipfiles = v; }
  bool TreatZipsLikeAnyOtherFile() const { return fTreatZipsLikeAnyOtherFile; }
  void SetTreatZipsLikeAnyOtherFile(bool v) { fTreatZipsLikeAnyOtherFile = v; }
  bool IncludeSubFolders() const { return fIncludeSubDirectories; }
  void SetIncludeSubFolders(bool v) { fIncludeSubDirectories = v; }
  bool AcceptSystemFiles() const { return fAcceptSystemFiles; }
  void SetAcceptSystemFiles(bool v) { fAcceptSystemFiles = v; }
  bool AcceptHiddenFiles() const { return fAcceptHiddenFiles; }
  void SetAcceptHiddenFiles(bool v) { fAcceptHiddenFiles = v; }
  TMySearchRecSort SortOrder() const { return fSortOrder; }
  void SetSortOrder(TMySearchRecSort v) { fSortOrder = v; }
  const String& Favourites() const { return fFavouritesFilename; }
  // Refused while an operation runs: the walk and the favourites use them throughout.
  void SetFavourites(const String& v);
  const String& ExcludedFoldersMask() const { return fExcluded_dirs_mask; }
  void SetExcludedDirs(const String& v) { fExcluded_dirs_mask = v; }
  const String& ExcludedExtensions() const { return fExcludedExts; }
  void SetExcludedExtensions(const String& v) { fExcludedExts = v; }
  const String& HeadDir() const { return fHeadDir; }
  void SetHeadDir(const String& v);
  const String& ZipMask() const { return fZipMask; }
  void SetZipMask(const String& v) { fZipMask = v; }
  const String& DirMask() const { return fDirMask; }
  void SetDirMask(const String& v) { fDirMask = v; }
  const String& FileMask() const { return fFileMask; }
  void SetFileMask(const String& v) { fFileMask = v; }

  // ---- zip archives (public, not stored with the form) ----
  // Bytes one walk may extract from zip archives in all; entries beyond it
  // are refused through OnZipProblem. Never more than the free space of the
  // cache's volume less a reserve is used, whatever this says.
  int64_t ZipExtractionBudget() const { return fZipExtractionBudget; }
  void SetZipExtractionBudget(int64_t v) { fZipExtractionBudget = v; }

  // ---- events ----
  TProcessingAFileEvent OnProcessingAFile;
  TProcessingAFolderEvent OnProcessingAFolder;
  TFoundDirEvent OnBuildingDetailedList;
  TFoundDirEvent OnFoundDir;
  TAllFilesProgressEvent OnFilesProgress;
  TMyDirProgressEvent OnDirProgress;
  TCheckFileAcceptableEvent OnCheckFileAcceptable;
  TNotifyEvent OnZipProblem;
  TZipReadingEvent OnZipReading;
  TZipStartReadingEvent OnZipStartReading;
  TOnDoneSubFoldersEvent OnDoneSubFolders;
  TOnDoneFileIteratingEvent OnDoneFileIterating;
  TProcessingAFolderEvent OnDirExamining;
  // A folder that could not be read, searched or listed; fired once per
  // folder and walk, and the walk goes on without it. Folders that vanish
  // during the walk are not reported.
  TFolderProblemEvent OnFolderProblem;

  // Owned; filled by BuildDetailedList.
  std::unique_ptr<Rtl::TStringList> DetailedListOfAllFiles;

private:
  void VisitFolder(TPeruseDir& walker, int32_t i);
  void WalkWith(TPeruseDir& walker);
  // Clear without taking the guard, for the operations that start with it.
  void ClearResult();
  // The folder name of slot i: its listing's, else its entry in Dirs.
  String SlotDirName(int32_t i) const;
  // Yields once before file j of slot i; the listing, or nullptr when the
  // slot does not (or, after the yield, no longer) hold file j.
  const TFolderful* YieldBeforeFile(int32_t i, int32_t j) const;
  // Slots that both Dirs and the listings describe.
  int32_t SlotCount() const;
  void ReadFavouritesFrom(Rtl::TStream& stream, bool& result);
  void WriteFavouritesTo(Rtl::TStream& stream, bool& result) const;

  bool fprocessing_files = false;
  bool fStopYielding = false;
  bool fReadZipfiles = true;
  bool fTreatZipsLikeAnyOtherFile = false;
  bool fIncludeSubDirectories = false;
  bool fAcceptSystemFiles = false;
  bool fAcceptHiddenFiles = false;
  TFolderfulArray fFolders;
  std::unique_ptr<Rtl::TStringList> fDirs;
  // The running walk's walker, for Stop; the walk itself owns it.
  TPeruseDir* fPeruseDir = nullptr;
  int32_t fHeadDirFiles = 0;
  int32_t fDircount = 0;
  int32_t fTotal = 0;
  // Slots below this one the running walk has finished listing.
  std::atomic<int32_t> fListedSlots{0};
  TMySearchRecSort fSortOrder = TMySearchRecSort::srName;
  String fFavouritesFilename;
  String fExcluded_dirs_mask;
  String fExcludedExts;
  String fHeadDir;
  String fZipMask = u"*.*";
  String fDirMask = u"*.*";
  String fFileMask = u"*.*";
  int64_t fZipExtractionBudget = Perusedir::kDefaultZipExtractionBudget;
  Rtl::TOperationGuard fBusy;
};

// Registers the class with its published properties and puts it on the
// palette page "Samples"; also run when the library is loaded.
void Register();

}  // namespace MyFileHandling
