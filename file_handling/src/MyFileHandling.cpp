// The iterator's walk and the passes over its result.
#include "MyFileHandling.h"

#include <algorithm>
#include <vector>

#include "Mykpsmall.h"
#include "rtl/AsciiOrder.h"
#include "rtl/Paths.h"

namespace MyFileHandling {

namespace {

// k * 100 / total rounded to the nearest integer, halves to the even neighbour.
int32_t PercentHalfEven(int64_t k, int64_t total) {
  int64_t num = k * 100;
  int64_t q = num / total;
  int64_t twiceRest = 2 * (num % total);
  if (twiceRest > total || (twiceRest == total && (q & 1) != 0)) ++q;
  return static_cast<int32_t>(q);
}

class TSearchCloser {
public:
  explicit TSearchCloser(Rtl::TSearchRec& sr) : sr_(sr) {}
  ~TSearchCloser() { Rtl::FindClose(sr_); }
  TSearchCloser(const TSearchCloser&) = delete;
  TSearchCloser& operator=(const TSearchCloser&) = delete;
private:
  Rtl::TSearchRec& sr_;
};

// TStringList::Sort's order of the folders found, most of whose comparisons
// the ASCII weights tell.
void SortFolders(Rtl::TStringList& folders) {
  if (folders.CaseSensitive()) {
    folders.Sort();
    return;
  }
  std::vector<String> names;
  names.reserve(static_cast<size_t>(folders.Count()));
  for (int32_t i = 0; i < folders.Count(); ++i) names.push_back(folders.Get(i));
  folders.CustomSort([&names](const Rtl::TStringList&, int32_t a, int32_t b) {
    return Rtl::AnsiCompareTextFast(names[static_cast<size_t>(a)], names[static_cast<size_t>(b)]);
  });
}

}  // namespace

// The operations' names, as EComponentBusy reports them; FreeAFolderFul
// tells the walk by this one.
const char16_t kIterateFindingFiles[] = u"IterateFindingFiles";

TFileAndDirIterator::TFileAndDirIterator(Rtl::TComponent* AOwner)
    : Rtl::TComponent(AOwner),
      DetailedListOfAllFiles(std::make_unique<Rtl::TStringList>()),
      fDirs(std::make_unique<Rtl::TStringList>()),
      fHeadDir(Rtl::GetTempDir()) {
  fFavouritesFilename = fHeadDir + u"favourite files.txt";
}

TFileAndDirIterator::~TFileAndDirIterator() {
  fBusy.Retire();
  Destroying();
  ClearResult();
}

void TFileAndDirIterator::SetHeadDir(const String& v) {
  const Rtl::TOperationScope busy(fBusy, u"SetHeadDir");
  fHeadDir = v;
}

void TFileAndDirIterator::SetFavourites(const String& v) {
  const Rtl::TOperationScope busy(fBusy, u"SetFavourites");
  fFavouritesFilename = v;
}

void TFileAndDirIterator::AddADir(const String& folderName) {
  fDirs->Add(folderName);
  if (OnFoundDir) OnFoundDir(folderName);
}

void TFileAndDirIterator::IterateFindingFiles() {
  const Rtl::TOperationScope busy(fBusy, kIterateFindingFiles);
  fprocessing_files = true;
  // The walk's own: nothing a handler calls can free it under the loop.
  TPeruseDir walker(fFileMask, fDirMask, fZipMask, fExcluded_dirs_mask, fExcludedExts, fReadZipfiles,
                    fTreatZipsLikeAnyOtherFile, fAcceptSystemFiles, fAcceptHiddenFiles);
  walker.DirFoundProc = [this](const String& folder) { AddADir(folder); };
  walker.OnZipReading = OnZipReading;
  walker.OnZipStartReading = OnZipStartReading;
  walker.OnZipProblem = OnZipProblem;
  walker.OnCheckFileAcceptable = OnCheckFileAcceptable;
  walker.ZipExtractionBudget = fZipExtractionBudget;
  walker.OnFolderProblem = OnFolderProblem;
  // Kept readings may come sorted only when no handler sees the files in reading order.
  if (!OnCheckFileAcceptable) walker.ListingOrder = fSortOrder;
  fPeruseDir = &walker;
  // Always runs last, also when an error leaves the walk.
  auto finish = [this, &walker] {
    fPeruseDir = nullptr;
    if (OnDoneFileIterating) OnDoneFileIterating(walker.ZipsExamined);
  };
  try {
    WalkWith(walker);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TFileAndDirIterator::WalkWith(TPeruseDir& walker) {
  fListedSlots = 0;
  ClearResult();
  fHeadDir = Rtl::IncludeTrailingPathDelimiter(fHeadDir);
  fHeadDirFiles = 0;
  AddADir(fHeadDir);
  if (fIncludeSubDirectories) {
    walker.ProcessAllSubDirectories(fHeadDir);
    SortFolders(*fDirs);
  }
  fDircount = fDirs->Count();
  if (OnDoneSubFolders) OnDoneSubFolders(walker.FoldersFound);
  fFolders.clear();
  fFolders.resize(static_cast<size_t>(fDircount));
  if (fDircount > 1) {
    std::vector<String> order;
    order.reserve(static_cast<size_t>(fDircount));
    for (int32_t i = 0; i < fDircount; ++i) order.push_back(fDirs->Get(i));
    walker.ReadAhead(std::move(order));
  }
  for (int32_t i = 0; i < fDircount; ++i) {
    if (!fprocessing_files) continue;
    Mykpsmall::MyYieldProcess();
    if (const int error = walker.TryEnterFolder(fDirs->Get(i))) {
      // A folder that has vanished is skipped silently; one that cannot be read is reported.
      walker.ReportFolderProblem(fDirs->Get(i), error);
      continue;
    }
    try {
      VisitFolder(walker, i);
    } catch (const std::exception&) {
      // A folder that cannot be visited, or a handler's error: the walk goes on.
    }
  }
  // The read-ahead's helpers end with the listing, before any handler runs.
  walker.ReadAhead({});
}

void TFileAndDirIterator::VisitFolder(TPeruseDir& walker, int32_t i) {
  const String dir = fDirs->Get(i);
  walker.EnterFolder(dir);
  fFolders[static_cast<size_t>(i)] = std::make_unique<TFolderful>(dir);
  TFolderful& listing = *fFolders[static_cast<size_t>(i)];
  listing.FirstFileNum = 2147483647;
  listing.LastFileNum = -1;
  listing.FillList(fprocessing_files ? &walker : nullptr);
  int32_t count = listing.fGetTotalFiles();
  if (OnDirExamining) OnDirExamining(dir, i + 1, fDircount, count);
  if (count > 0) {
    listing.FirstFileNum = fTotal;
    if (Rtl::SameText(dir, fHeadDir)) fHeadDirFiles = count;
    fTotal += count;
    listing.LastFileNum = fTotal - 1;
    listing.fSetSort(fSortOrder);
  }
  listing.FolderIndex = i;
  // The walk is done with this listing: OnDirProgress may free it.
  fListedSlots = i + 1;
  if (OnDirProgress) OnDirProgress(i);
}

int32_t TFileAndDirIterator::SlotCount() const {
  return std::min(fDircount, static_cast<int32_t>(fFolders.size()));
}

const TFolderful* TFileAndDirIterator::YieldBeforeFile(int32_t i, int32_t j) const {
  auto holding = [this, i, j]() -> const TFolderful* {
    const TFolderful* listing = fGetOneFolderful(i);
    return listing && j < listing->fGetTotalFiles() ? listing : nullptr;
  };
  if (!holding()) return nullptr;
  Mykpsmall::MyYieldProcess();
  // Looked up again: a handler must not be able to leave us holding a freed listing.
  return holding();
}

String TFileAndDirIterator::SlotDirName(int32_t i) const {
  if (const TFolderful* f = fGetOneFolderful(i)) return f->fGetDirName();
  return i < fDirs->Count() ? fDirs->Get(i) : String();
}

void TFileAndDirIterator::ProcessAllFilesFound() {
  const Rtl::TOperationScope busy(fBusy, u"ProcessAllFilesFound");
  if (fTotal <= 0) return;
  int64_t k = 0;
  // One record and one name for the whole pass: each file's are copied into
  // them, which reuses their room instead of allocating per file.
  TMySearchRec rec;
  String fullName;
  for (int32_t i = 0; i < SlotCount(); ++i) {
    const TFolderful* listing = fGetOneFolderful(i);
    int32_t count = listing ? listing->fGetTotalFiles() : 0;
    if (OnProcessingAFolder) OnProcessingAFolder(SlotDirName(i), i + 1, fDircount, count);
    for (int32_t j = 0; j < count && fprocessing_files; ++j) {
      // Looked up again each time: a handler must not be able to leave us
      // holding a freed listing.
      listing = fGetOneFolderful(i);
      if (!listing || j >= listing->fGetTotalFiles()) break;
      ++k;
      if (OnFilesProgress) OnFilesProgress(PercentHalfEven(k, fTotal));
      listing->AssignSearchRec(j, rec);
      listing->AssignFullname(j, fullName);
      if (OnProcessingAFile) OnProcessingAFile(fullName, rec);
      Mykpsmall::MyYieldProcess();
    }
  }
}

void TFileAndDirIterator::BuildDetailedList() {
  const Rtl::TOperationScope busy(fBusy, u"BuildDetailedList");
  DetailedListOfAllFiles->Clear();
  if (fTotal <= 0) return;
  // Sized from the listings, not from TotalFiles, which a favourites file may overstate.
  size_t listed = 0;
  for (int32_t i = 0; i < SlotCount(); ++i)
    if (const TFolderful* listing = fGetOneFolderful(i)) listed += static_cast<size_t>(listing->fGetTotalFiles());
  DetailedListOfAllFiles->Reserve(listed);
  for (int32_t i = 0; i < SlotCount(); ++i) {
    Mykpsmall::MyYieldProcess();
    if (OnBuildingDetailedList) OnBuildingDetailedList(SlotDirName(i));
    for (int32_t j = 0; const TFolderful* listing = YieldBeforeFile(i, j); ++j)
      DetailedListOfAllFiles->Add(listing->fGetAFullname(j));
  }
}

String TFileAndDirIterator::FoundMatch(const String& aShortFilename) {
  const Rtl::TOperationScope busy(fBusy, u"FoundMatch");
  if (fTotal <= 0) return String();
  for (int32_t i = 0; i < SlotCount(); ++i) {
    Mykpsmall::MyYieldProcess();
    for (int32_t j = 0; const TFolderful* listing = YieldBeforeFile(i, j); ++j)
      if (Rtl::SameText(listing->fGetAShortName(j), aShortFilename)) return listing->fGetAFullname(j);
  }
  return String();
}

std::unique_ptr<Rtl::TStringList> TFileAndDirIterator::FoundMatchesWildcarded(const String& aShortFilename) {
  const Rtl::TOperationScope busy(fBusy, u"FoundMatchesWildcarded");
  auto result = std::make_unique<Rtl::TStringList>();
  if (fTotal <= 0) return result;
  // A pattern is a short name: one with a folder part would reach outside the
  // listed folders.
  if (aShortFilename.find(Rtl::PathDelim) != String::npos) return result;
  for (int32_t i = 0; i < SlotCount(); ++i) {
    Mykpsmall::MyYieldProcess();
    const String folder = Rtl::IncludeTrailingPathDelimiter(SlotDirName(i));
    Rtl::TSearchRec sr;
    TSearchCloser closer(sr);
    if (Rtl::FindFirst(folder + aShortFilename, Rtl::faAnyFile, sr) != 0) continue;
    result->Add(folder + sr.Name);
    while (fprocessing_files && Rtl::FindNext(sr) == 0) result->Add(folder + sr.Name);
  }
  return result;
}

void TFileAndDirIterator::Stop() {
  fprocessing_files = false;
  if (fPeruseDir) fPeruseDir->Processing = false;
  // A handler that calls Stop from inside this yield must not recurse.
  if (fStopYielding) return;
  fStopYielding = true;
  try {
    Mykpsmall::MyYieldProcess();
  } catch (...) {
    fStopYielding = false;
    throw;
  }
  fStopYielding = false;
}

void TFileAndDirIterator::Clear() {
  const Rtl::TOperationScope busy(fBusy, u"Clear");
  ClearResult();
}

void TFileAndDirIterator::ClearResult() {
  fDirs->Clear();
  fTotal = 0;
  for (size_t i = 0; i < fFolders.size(); ++i) {
    if (!fFolders[i]) continue;
    Mykpsmall::MyYieldProcess();
    if (i < fFolders.size()) fFolders[i].reset();
  }
  fFolders.clear();
}

void TFileAndDirIterator::FreeAFolderFul(int32_t index) {
  // The walk holds the listing it is filling and the slots after it; those
  // it has handed to OnDirProgress are the host's to free.
  if (index >= fListedSlots) fBusy.RefuseDuring(u"FreeAFolderFul", kIterateFindingFiles);
  if (index < 0 || index >= static_cast<int32_t>(fFolders.size())) return;
  fFolders[static_cast<size_t>(index)].reset();
}

TFolderful* TFileAndDirIterator::fGetOneFolderful(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(fFolders.size())) return nullptr;
  return fFolders[static_cast<size_t>(index)].get();
}

}  // namespace MyFileHandling
