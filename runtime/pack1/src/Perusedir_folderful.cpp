// One folder's listing: reading the folder, access to its files, sorting.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <compare>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "Perusedir.h"
#include "Perusedir_reading.h"
#include "rtl/AsciiOrder.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Paths.h"

namespace Perusedir {

namespace {

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

int32_t AttrOf(const TFolderReading::TCandidate& c, std::string_view raw) {
  int32_t attr = Rtl::faArchive;
  if (!c.Writable) attr |= Rtl::faReadOnly;
  if (raw[0] == '.') attr |= Rtl::faHidden;
  return attr;
}

double TimeOf(const TFolderReading::TCandidate& c) {
  return Rtl::UnixToDateTime(static_cast<double>(c.Seconds) + static_cast<double>(c.Nanoseconds) / 1e9);
}

// Rtl::FromUtf8 onto the end of out, without a string of its own for the
// ASCII names of most files.
void AppendUtf8(String& out, std::string_view raw) {
  size_t i = 0;
  while (i < raw.size() && static_cast<unsigned char>(raw[i]) < 0x80) ++i;
  const size_t at = out.size();
  out.resize(at + i);
  for (size_t k = 0; k < i; ++k) out[at + k] = static_cast<char16_t>(raw[k]);
  if (i < raw.size()) out += Rtl::FromUtf8(raw.substr(i));
}

int32_t ByName(Rtl::StringView a, Rtl::StringView b) {
  int32_t c = Rtl::AnsiCompareTextFast(a, b);
  return c != 0 ? c : Rtl::CompareStr(a, b);
}

// ByName's order with each name's sort key made once, not in every one of the
// sort's comparisons: a name of printable ASCII becomes its collation weights,
// compared as bytes; other names go to the collator.
struct TNameKey {
  uint32_t Start = 0, Length = 0;
  bool Ascii = false;
};

// What a sort needs besides the listing, kept from folder to folder so that
// sorting a folder allocates nothing.
struct TSortScratch {
  std::vector<Rtl::StringView> Names;
  std::vector<TNameKey> Keys;
  std::string Text;  // the keys of the ASCII names, one after another
  std::vector<uint32_t> From;
  String Wide;  // names converted for sorting, one after another
};

class TNameOrder {
public:
  TNameOrder(const std::vector<Rtl::StringView>& files, TSortScratch& scratch)
      : FFiles(files), FKeys(scratch.Keys), FText(scratch.Text) {
    FKeys.assign(files.size(), TNameKey{});
    FText.clear();
    const uint8_t* weights = Rtl::AnsiTextAsciiWeights();
    if (!weights) return;
    size_t total = 0;
    for (Rtl::StringView name : files) total += name.size();
    FText.resize(total);
    size_t at = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      const Rtl::StringView name = files[i];
      bool ascii = true;
      for (size_t k = 0; k < name.size(); ++k) {
        const char16_t c = name[k];
        if (c < u' ' || c > u'~') {
          ascii = false;
          break;
        }
        FText[at + k] = static_cast<char>(weights[c]);
      }
      if (!ascii) continue;
      FKeys[i] = {static_cast<uint32_t>(at), static_cast<uint32_t>(name.size()), true};
      at += name.size();
    }
  }

  int32_t Compare(uint32_t a, uint32_t b) const {
    const TNameKey& ka = FKeys[a];
    const TNameKey& kb = FKeys[b];
    if (!ka.Ascii || !kb.Ascii) return ByName(FFiles[a], FFiles[b]);
    // Keys are short: a loop here costs less than a call to memcmp.
    const char* pa = FText.data() + ka.Start;
    const char* pb = FText.data() + kb.Start;
    const uint32_t common = std::min(ka.Length, kb.Length);
    for (uint32_t i = 0; i < common; ++i)
      if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    if (ka.Length != kb.Length) return ka.Length < kb.Length ? -1 : 1;
    return Rtl::CompareStr(FFiles[a], FFiles[b]);
  }

private:
  const std::vector<Rtl::StringView>& FFiles;
  std::vector<TNameKey>& FKeys;
  std::string& FText;
};

TSortScratch& SortScratch() {
  thread_local TSortScratch scratch;
  return scratch;
}

// The positions of names in the order of srName: by ByName, which tells any
// two names apart.
void SortByName(const TNameOrder& names, std::vector<uint32_t>& from) {
  std::sort(from.begin(), from.end(), [&](uint32_t a, uint32_t b) {
    const int32_t c = names.Compare(a, b);
    return c != 0 ? c < 0 : a < b;
  });
}

}  // namespace

bool SortAsListing(TFolderReading& reading, TMySearchRecSort order) {
  if (order != TMySearchRecSort::srName) return false;
  std::vector<TFolderReading::TCandidate>& candidates = reading.Candidates;
  for (const TFolderReading::TCandidate& c : candidates)
    if (c.Zip) return false;
  if (candidates.size() >= 2) {
    // The names as the listing will hold them, one after another.
    TSortScratch& scratch = SortScratch();
    String& text = scratch.Wide;
    text.clear();
    std::vector<uint32_t> at;
    at.reserve(candidates.size() + 1);
    for (const TFolderReading::TCandidate& c : candidates) {
      at.push_back(static_cast<uint32_t>(text.size()));
      AppendUtf8(text, c.RawName(reading.Raw));
    }
    at.push_back(static_cast<uint32_t>(text.size()));
    scratch.Names.clear();
    for (size_t i = 0; i < candidates.size(); ++i)
      scratch.Names.push_back(Rtl::StringView(text).substr(at[i], at[i + 1] - at[i]));
    const TNameOrder names(scratch.Names, scratch);
    std::vector<uint32_t>& from = scratch.From;
    from.resize(candidates.size());
    std::iota(from.begin(), from.end(), 0u);
    SortByName(names, from);
    std::vector<TFolderReading::TCandidate> sorted;
    sorted.reserve(candidates.size());
    for (uint32_t i : from) sorted.push_back(candidates[i]);
    candidates.swap(sorted);
  }
  reading.SortedAs = order;
  return true;
}

TFolderful::TFolderful(const String& folderName) : FDirName(Rtl::IncludeTrailingPathDelimiter(folderName)) {}

void TFolderful::Clear() {
  FSortedAs.reset();
  FFiles.clear();
  FNames.clear();
  FZipNames.clear();
}

void TFolderful::AddNamed(size_t at, int64_t size, double time, int32_t attr) {
  FSortedAs.reset();
  TEntry e;
  e.NameAt = static_cast<uint32_t>(at);
  e.NameLength = static_cast<uint32_t>(FNames.size() - at);
  e.Size = size;
  e.Time = time;
  e.Attr = attr;
  FFiles.push_back(e);
}

void TFolderful::Add(const TMySearchRec& r) {
  const size_t at = FNames.size();
  FNames += r.Name;
  const bool zip = !r.ZipFile.empty() || !r.ZipEntryName.empty() || !r.ExtractedName.empty();
  if (zip) FZipNames.push_back({r.ZipFile, r.ZipEntryName, r.ExtractedName});
  try {
    AddNamed(at, r.Size, r.Time, r.Attr);
  } catch (...) {
    FNames.resize(at);
    if (zip) FZipNames.pop_back();
    throw;
  }
  if (zip) FFiles.back().ZipNames = static_cast<int32_t>(FZipNames.size() - 1);
}

void TFolderful::Trim() {
  if (FFiles.capacity() > FFiles.size() + FFiles.size() / 8) FFiles.shrink_to_fit();
  if (FNames.capacity() > FNames.size() + FNames.size() / 8) FNames.shrink_to_fit();
}

void TFolderful::FillList(TPeruseDir* walker) {
  Clear();
  if (!walker) return;
  std::unique_ptr<TFolderReading> ahead = walker->TakeVerifiedReading(FDirName);
  if (!ahead) {
    int folderFd = walker->TakeFolderToList(FDirName);
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(folderFd));
    if (!dir) {
      int err = errno;
      ::close(folderFd);
      throw Rtl::EOSError(Rtl::FileErrorText(u"Cannot list the folder", FDirName, err));
    }
    ahead = walker->TakeReadAhead(FDirName, ::dirfd(dir.get()));
    if (!ahead) walker->Reading().Read(dir.get(), walker->Filter());
  }
  const TFolderReading& reading = ahead ? *ahead : walker->Reading();
  // Sized once: the names take at most as many UTF-16 units as their bytes.
  size_t files = 0;
  for (const TFolderReading::TCandidate& c : reading.Candidates) files += c.Regular && !c.Zip ? 1 : 0;
  FFiles.reserve(files);
  FNames.reserve(reading.Raw.size());
  // What was found before an error (a handler's, a failing disk's) is kept.
  if (reading.ReadError != 0) walker->ReportFolderProblem(FDirName, reading.ReadError);
  std::vector<String> zips;
  TMySearchRec checked;  // what OnCheckFileAcceptable is shown
  for (const TFolderReading::TCandidate& c : reading.Candidates) {
    if (!c.Regular) continue;
    const std::string_view raw = c.RawName(reading.Raw);
    if (c.Zip) {
      zips.push_back(Rtl::FromUtf8(raw));
      continue;
    }
    const size_t at = FNames.size();
    AppendUtf8(FNames, raw);
    const int32_t attr = AttrOf(c, raw);
    const double time = TimeOf(c);
    if (walker->OnCheckFileAcceptable) {
      checked.Name.assign(FNames, at);
      checked.Size = c.Size;
      checked.Time = time;
      checked.Attr = attr;
      bool acceptable = true;
      try {
        walker->OnCheckFileAcceptable(FDirName + checked.Name, checked, acceptable);
      } catch (...) {
        FNames.resize(at);
        throw;
      }
      if (!acceptable) {
        FNames.resize(at);
        continue;
      }
    }
    AddNamed(at, c.Size, time, attr);
  }
  // Files taken in a sorted reading's order, some perhaps left out, are in that order.
  if (reading.SortedAs != TMySearchRecSort::srUnsorted) FSortedAs = reading.SortedAs;
  if (!zips.empty()) {
    std::vector<TMySearchRec>& found = walker->ListingBuffer;
    found.clear();
    auto keepFound = [this, &found] {
      for (const TMySearchRec& r : found) Add(r);
      found.clear();
      Trim();
    };
    try {
      for (const String& z : zips) walker->ReadZipInto(FDirName + z, found);
    } catch (...) {
      keepFound();
      throw;
    }
    keepFound();
  }
  Trim();
}

const TFolderful::TEntry& TFolderful::At(int32_t j) const {
  if (j < 0 || j >= fGetTotalFiles())
    throw Rtl::Exception(u"List index out of bounds (" + Rtl::IntToStr(j) + u")");
  return FFiles[static_cast<size_t>(j)];
}

String TFolderful::fGetAFullname(int32_t j) const {
  String out;
  AssignFullname(j, out);
  return out;
}

void TFolderful::AssignFullname(int32_t j, String& out) const {
  const TEntry& e = At(j);
  if (e.ZipNames >= 0 && !FZipNames[static_cast<size_t>(e.ZipNames)].ExtractedName.empty()) {
    out = FZipNames[static_cast<size_t>(e.ZipNames)].ExtractedName;
    return;
  }
  out.assign(FDirName).append(NameOf(e));
}

String TFolderful::fGetAShortName(int32_t j) const { return String(NameOf(At(j))); }

TMySearchRec TFolderful::fGetASearchRec(int32_t j) const {
  TMySearchRec r;
  AssignSearchRec(j, r);
  return r;
}

void TFolderful::AssignSearchRec(int32_t j, TMySearchRec& out) const {
  const TEntry& e = At(j);
  out.Name.assign(NameOf(e));
  out.Size = e.Size;
  out.Time = e.Time;
  out.Attr = e.Attr;
  if (e.ZipNames >= 0) {
    const TZipNames& z = FZipNames[static_cast<size_t>(e.ZipNames)];
    out.ZipFile = z.ZipFile;
    out.ZipEntryName = z.ZipEntryName;
    out.ExtractedName = z.ExtractedName;
  } else {
    out.ZipFile.clear();
    out.ZipEntryName.clear();
    out.ExtractedName.clear();
  }
}

void TFolderful::fSetSort(TMySearchRecSort order) {
  if (order == TMySearchRecSort::srUnsorted || FFiles.size() < 2) return;
  // Each order is total: sorted once, the files stay as they are.
  if (FSortedAs == order) return;
  TSortScratch& scratch = SortScratch();
  scratch.Names.clear();
  for (const TEntry& e : FFiles) scratch.Names.push_back(NameOf(e));
  const TNameOrder names(scratch.Names, scratch);
  auto byName = [&](uint32_t a, uint32_t b) {
    const int32_t c = names.Compare(a, b);
    return c != 0 ? c : (a < b ? -1 : (a > b ? 1 : 0));
  };
  auto extensionOf = [&](uint32_t i) { return Rtl::ExtractFileExt(scratch.Names[i]); };
  // Sorts positions, then moves each record once. Equal records keep their
  // order through the positions, so the sort needs not be stable.
  std::vector<uint32_t>& from = scratch.From;
  from.resize(FFiles.size());
  std::iota(from.begin(), from.end(), 0u);
  auto sortBy = [&](auto less) { std::sort(from.begin(), from.end(), less); };
  switch (order) {
    case TMySearchRecSort::srUnsorted:
      break;
    case TMySearchRecSort::srName: SortByName(names, from); break;
    case TMySearchRecSort::srNameDescending:
      sortBy([&](uint32_t a, uint32_t b) {
        const int32_t c = names.Compare(a, b);
        return c != 0 ? c > 0 : a < b;
      });
      break;
    case TMySearchRecSort::srExtension:
      sortBy([&](uint32_t a, uint32_t b) {
        int32_t c = Rtl::AnsiCompareText(extensionOf(a), extensionOf(b));
        return c != 0 ? c < 0 : byName(a, b) < 0;
      });
      break;
    case TMySearchRecSort::srSize:
      sortBy([&](uint32_t a, uint32_t b) {
        return FFiles[a].Size != FFiles[b].Size ? FFiles[a].Size < FFiles[b].Size : byName(a, b) < 0;
      });
      break;
    case TMySearchRecSort::srDate:
      sortBy([&](uint32_t a, uint32_t b) {
        // A total order also for a time that is no number (a listing read back).
        const std::weak_ordering c = std::weak_order(FFiles[a].Time, FFiles[b].Time);
        return c != 0 ? c < 0 : byName(a, b) < 0;
      });
      break;
  }
  // The records are small: gathered into their new order in one pass.
  std::vector<TEntry> sorted;
  sorted.reserve(FFiles.size());
  for (uint32_t i : from) sorted.push_back(FFiles[i]);
  FFiles.swap(sorted);
  FSortedAs = order;
}

}  // namespace Perusedir
