// The walker's settings and its search for sub-folders.
#include "Perusedir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <utility>

#include "File_utils.h"
#include "Mykpsmall.h"
#include "Perusedir_readahead.h"
#include "Perusedir_reading.h"
#include "Perusedir_search.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"

namespace Perusedir {

namespace {

// Splits at ';' and ',', trims blanks and a leading dot, upper-cases.
std::vector<String> ParseExtensions(const String& text) {
  std::vector<String> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(u";,", start);
    if (end == String::npos) end = text.size();
    String one = Rtl::Trim(text.substr(start, end - start));
    if (!one.empty() && one[0] == u'.') one.erase(0, 1);
    if (!one.empty()) out.push_back(Rtl::AnsiUpperCase(one));
    start = end + 1;
  }
  return out;
}

// Lookups stop scaling beyond a few threads: they meet in the kernel's caches, and a
// third helper costs more processor time than the walk's wall time wins back.
constexpr unsigned kReadAheadHelpersAtMost = 2;

bool IsHiddenName(const String& name) { return !name.empty() && name[0] == u'.'; }

// The head is taken as named, a link included.
bool StatHead(TPeruseDir& walker, const String& top, struct stat& st) {
  const int fd = File_utils::OpenAnyLength(Rtl::ToUtf8(top), O_PATH | O_DIRECTORY);
  if (fd < 0) {
    walker.ReportFolderProblem(top, errno);
    return false;
  }
  const bool known = ::fstat(fd, &st) == 0;
  ::close(fd);
  return known;
}

}  // namespace

TPeruseDir::TPeruseDir(const String& FileMask, const String& DirMask, const String& ZipMask,
                       const String& ExcludedFoldersMask, const String& ExcludedExtensions, bool ReadZipfiles,
                       bool TreatZipsLikeAnyOtherFile, bool AcceptSystemFiles, bool AcceptHiddenFiles)
    : FFilter{Rtl::TMaskList(FileMask),
              Rtl::TMaskList(DirMask),
              Rtl::TMaskList(ZipMask),
              Rtl::TMaskList(ExcludedFoldersMask),
              ParseExtensions(ExcludedExtensions),
              ReadZipfiles,
              TreatZipsLikeAnyOtherFile,
              AcceptHiddenFiles},
      FAcceptSystemFiles(AcceptSystemFiles) {
  ReadAheadHelpers = TReadAhead::HelpersForThisMachine(kReadAheadHelpersAtMost);
}

TPeruseDir::~TPeruseDir() {
  RecordZipCacheWrites();
  FReadAhead.reset();
  CloseEnteredFolder();
  CloseAnchor();
}

void TPeruseDir::ReadAhead(std::vector<String> folders) {
  FReadAhead.reset();
  if (ReadAheadHelpers == 0) return;
  // What the search kept needs no reading ahead; helpers for a few small
  // folders would cost more than they save.
  std::erase_if(folders, [this](const String& f) {
    auto seen = FSeenFolders.find(f);
    return seen != FSeenFolders.end() && seen->second.Kept;
  });
  if (folders.size() >= 2)
    FReadAhead = std::make_unique<TReadAhead>(FFilter, std::move(folders), ReadAheadHelpers, ReadAheadSettledSeconds);
}

std::unique_ptr<TFolderReading> TPeruseDir::TakeReadAhead(const String& folder, int folderFd) {
  std::unique_ptr<TFolderReading> reading = TakeKeptReading(folder);
  if (reading) {
    struct stat st {};
    if (::fstat(folderFd, &st) != 0 || !(TFolderState::Of(st) == reading->Before)) reading.reset();
  }
  if (!reading && FReadAhead) reading = FReadAhead->Take(folder, folderFd);
  if (reading) ++ListingsReadAhead;
  return reading;
}

std::unique_ptr<TFolderReading> TPeruseDir::TakeKeptReading(const String& folder) {
  auto seen = FSeenFolders.find(folder);
  return seen == FSeenFolders.end() ? nullptr : std::move(seen->second.Kept);
}

int32_t TPeruseDir::FoldersReadAhead() const { return FFoldersKept + (FReadAhead ? FReadAhead->FoldersRead() : 0); }

TFolderReading& TPeruseDir::Reading() {
  if (!FReading) FReading = std::make_unique<TFolderReading>();
  return *FReading;
}

bool TNameFilter::IsExcludedFolder(const String& name) const {
  return (!AcceptHiddenFiles && IsHiddenName(name)) || ExcludedFolders.Matches(name);
}

bool TNameFilter::HasExcludedExtension(const String& name) const {
  if (ExcludedExtensions.empty()) return false;
  String upper = Rtl::AnsiUpperCase(name);
  for (const String& ext : ExcludedExtensions) {
    if (upper.size() <= ext.size()) continue;
    size_t dot = upper.size() - ext.size() - 1;
    if (upper[dot] == u'.' && upper.compare(dot + 1, ext.size(), ext) == 0) return true;
  }
  return false;
}

bool TNameFilter::IsZipToRead(const String& name) const {
  return ReadZipfiles && !TreatZipsLikeAnyOtherFile && Rtl::SameText(Rtl::ExtractFileExt(name), u".zip") &&
         !HasExcludedExtension(name);
}

bool TNameFilter::AcceptsEveryName() const {
  return FileMask.MatchesAll() && ExcludedExtensions.empty() && !(ReadZipfiles && !TreatZipsLikeAnyOtherFile);
}

bool TNameFilter::AcceptsFileName(const String& name) const {
  if (!AcceptHiddenFiles && IsHiddenName(name)) return false;
  return FileMask.Matches(name) && !HasExcludedExtension(name);
}

bool TNameFilter::AcceptsZipEntryName(const String& name) const {
  if (!AcceptHiddenFiles && IsHiddenName(name)) return false;
  return ZipMask.Matches(name) && !HasExcludedExtension(name);
}

bool TPeruseDir::SearchHere(TSearchSlot& slot, TSearchReader& reader) {
  int error = 0;
  struct stat before {};
  // From the folder it lies in, when that is held open; else by its full name.
  const int fd = slot.Parent ? TSearchReader::Open(slot, before, error) : TryOpenFolder(slot.Folder, error, &before);
  if (fd < 0) {
    ReportFolderProblem(slot.Folder, error);  // not when it has vanished or been replaced
    return false;
  }
  reader.Read(slot, fd, before);
  return true;
}

void TPeruseDir::ProcessAllSubDirectories(const String& head) {
  std::set<std::pair<dev_t, ino_t>> visited;
  FSeenFolders.clear();
  FFoldersKept = 0;
  struct stat st {};
  String top = Rtl::IncludeTrailingPathDelimiter(head);
  if (!StatHead(*this, top, st)) return;
  visited.insert({st.st_dev, st.st_ino});
  FSeenFolders[top] = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true, nullptr};
  std::atomic<int> held{0};
  TSearchReader reader(FFilter, ReadAheadSettledSeconds, held);
  // Stops its helpers also when a handler's error leaves the search.
  std::unique_ptr<TSearchAhead> ahead;
  if (ReadAheadHelpers > 0)
    ahead = std::make_unique<TSearchAhead>(FFilter, ListingOrder, ReadAheadHelpers, ReadAheadSettledSeconds, held);

  // Depth first; each folder is reported before the folders below it. A
  // folder to be listed is read whole here, its files looked up too, and
  // kept for its listing: every folder is read once.
  auto headSlot = std::make_shared<TSearchSlot>();
  headSlot->Folder = top;
  headSlot->Path = Rtl::ToUtf8(top);
  headSlot->Dev = static_cast<uint64_t>(st.st_dev);
  headSlot->Ino = static_cast<uint64_t>(st.st_ino);
  headSlot->Listed = true;
  std::vector<std::shared_ptr<TSearchSlot>> pending{std::move(headSlot)};
  std::vector<std::shared_ptr<TSearchSlot>> below;
  while (!pending.empty() && Processing) {
    std::shared_ptr<TSearchSlot> slot = std::move(pending.back());
    pending.pop_back();
    Mykpsmall::MyYieldProcess();
    if (!Processing) continue;
    if (!(ahead && ahead->Take(*slot, reader)) && !SearchHere(*slot, reader)) continue;
    const String& folder = slot->Folder;
    below.clear();
    bool whole = true;
    for (TSearchSlot::TFound& found : slot->Found) {
      if (found.Problem != 0) {
        ReportFolderProblem(folder, found.Problem);
        continue;
      }
      if (!visited.insert({static_cast<dev_t>(found.Dev), static_cast<ino_t>(found.Ino)}).second) {
        if (found.Slot) ahead->Drop(*found.Slot);
        continue;
      }
      String full = folder + found.Name + u"/";
      FSeenFolders[full] = {found.Dev, found.Ino, false, nullptr};
      const bool listed = AcceptsFolderName(found.Name);
      if (listed) {
        ++FoldersFound;
        if (DirFoundProc) DirFoundProc(full);
        if (!Processing) {
          whole = false;
          break;
        }
      }
      if (found.Leaf && !listed) continue;
      if (found.Slot) {
        below.push_back(std::move(found.Slot));
        continue;
      }
      auto sub = std::make_shared<TSearchSlot>();
      sub->Folder = std::move(full);
      sub->Path = slot->Path + found.RawName + '/';
      sub->Parent = slot->Open;
      sub->RawName = std::move(found.RawName);
      sub->Dev = found.Dev;
      sub->Ino = found.Ino;
      sub->Leaf = found.Leaf;
      sub->Listed = listed;
      below.push_back(std::move(sub));
    }
    // What was found after a stop is not taken.
    if (ahead)
      for (TSearchSlot::TFound& found : slot->Found)
        if (found.Slot) ahead->Drop(*found.Slot);
    if (whole && slot->Kept) {
      slot->Kept->Path = std::move(slot->Path);
      FSeenFolders[folder].Kept = std::move(slot->Kept);
      ++FFoldersKept;
    }
    slot->Found.clear();
    slot->Open.reset();  // held by the folders below, if any
    if (ahead && !below.empty()) ahead->Add(below);
    // Reversed, so that the folders come off the stack in reading order.
    for (auto it = below.rbegin(); it != below.rend(); ++it) pending.push_back(std::move(*it));
  }
}

}  // namespace Perusedir
