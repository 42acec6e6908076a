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

TMySearchRec RecordOf(String&& name, const TFolderReading::TCandidate& c) {
  TMySearchRec r;
  r.Attr = Rtl::faArchive;
  if (!c.Writable) r.Attr |= Rtl::faReadOnly;
  if (name[0] == u'.') r.Attr |= Rtl::faHidden;
  r.Name = std::move(name);
  r.Size = c.Size;
  r.Time = Rtl::UnixToDateTime(static_cast<double>(c.Seconds) + static_cast<double>(c.Nanoseconds) / 1e9);
  return r;
}

int32_t ByName(const TMySearchRec& a, const TMySearchRec& b) {
  int32_t c = Rtl::AnsiCompareText(a.Name, b.Name);
  return c != 0 ? c : Rtl::CompareStr(a.Name, b.Name);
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
  std::vector<TNameKey> Keys;
  std::string Text;  // the keys of the ASCII names, one after another
  std::vector<uint32_t> From;
};

class TNameOrder {
public:
  TNameOrder(const std::vector<TMySearchRec>& files, TSortScratch& scratch)
      : FFiles(files), FKeys(scratch.Keys), FText(scratch.Text) {
    FKeys.assign(files.size(), TNameKey{});
    FText.clear();
    const uint8_t* weights = Rtl::AnsiTextAsciiWeights();
    if (!weights) return;
    size_t total = 0;
    for (const TMySearchRec& r : files) total += r.Name.size();
    FText.resize(total);
    size_t at = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      const String& name = files[i].Name;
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
    return Rtl::CompareStr(FFiles[a].Name, FFiles[b].Name);
  }

private:
  const std::vector<TMySearchRec>& FFiles;
  std::vector<TNameKey>& FKeys;
  std::string& FText;
};

}  // namespace

TFolderful::TFolderful(const String& folderName) : FDirName(Rtl::IncludeTrailingPathDelimiter(folderName)) {}

void TFolderful::FillList(TPeruseDir* walker) {
  FFiles.clear();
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
    if (!ahead) walker->Reading().Read(dir.get(), *walker);
  }
  TFolderReading& reading = ahead ? *ahead : walker->Reading();
  // Collected in the walker's buffer, which keeps its size from folder to
  // folder, then moved once into a listing of the right size; also what was
  // found before an error is kept.
  std::vector<TMySearchRec>& found = walker->ListingBuffer;
  found.clear();
  auto keepFound = [this, &found] {
    FFiles.reserve(found.size());
    std::move(found.begin(), found.end(), std::back_inserter(FFiles));
    found.clear();
  };
  try {
    // What was read before a failing disk gave up is kept.
    if (reading.ReadError != 0) walker->ReportFolderProblem(FDirName, reading.ReadError);
    std::vector<String> zips;
    for (size_t i = 0; i < reading.Candidates.size(); ++i) {
      const TFolderReading::TCandidate& c = reading.Candidates[i];
      if (!c.Regular) continue;
      if (c.Zip) {
        zips.push_back(std::move(reading.Names[i]));
        continue;
      }
      TMySearchRec r = RecordOf(std::move(reading.Names[i]), c);
      if (walker->OnCheckFileAcceptable) {
        bool acceptable = true;
        walker->OnCheckFileAcceptable(FDirName + r.Name, r, acceptable);
        if (!acceptable) continue;
      }
      found.push_back(std::move(r));
    }
    for (const String& z : zips) walker->ReadZipInto(FDirName + z, found);
  } catch (...) {
    keepFound();
    throw;
  }
  keepFound();
}

const TMySearchRec& TFolderful::At(int32_t j) const {
  if (j < 0 || j >= fGetTotalFiles())
    throw Rtl::Exception(u"List index out of bounds (" + Rtl::IntToStr(j) + u")");
  return FFiles[static_cast<size_t>(j)];
}

String TFolderful::fGetAFullname(int32_t j) const {
  const TMySearchRec& r = At(j);
  return r.ExtractedName.empty() ? FDirName + r.Name : r.ExtractedName;
}

void TFolderful::AssignFullname(int32_t j, String& out) const {
  const TMySearchRec& r = At(j);
  if (!r.ExtractedName.empty()) {
    out = r.ExtractedName;
    return;
  }
  out.assign(FDirName).append(r.Name);
}

const String& TFolderful::fGetAShortName(int32_t j) const { return At(j).Name; }

const TMySearchRec& TFolderful::fGetASearchRec(int32_t j) const { return At(j); }

void TFolderful::fSetSort(TMySearchRecSort order) {
  if (order == TMySearchRecSort::srUnsorted || FFiles.size() < 2) return;
  thread_local TSortScratch scratch;
  const TNameOrder names(FFiles, scratch);
  auto byName = [&](uint32_t a, uint32_t b) {
    const int32_t c = names.Compare(a, b);
    return c != 0 ? c : (a < b ? -1 : (a > b ? 1 : 0));
  };
  auto extensionOf = [this](uint32_t i) { return Rtl::ExtractFileExt(FFiles[i].Name); };
  // Sorts positions, then moves each record about once: records are large to
  // move around. Equal records keep their order through the positions, so the
  // sort needs not be stable.
  std::vector<uint32_t>& from = scratch.From;
  from.resize(FFiles.size());
  std::iota(from.begin(), from.end(), 0u);
  auto sortBy = [&](auto less) { std::sort(from.begin(), from.end(), less); };
  switch (order) {
    case TMySearchRecSort::srUnsorted:
      break;
    case TMySearchRecSort::srName:
      sortBy([&](uint32_t a, uint32_t b) { return byName(a, b) < 0; });
      break;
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
  // In place, one cycle of the permutation at a time: position i takes the
  // record that was at from[i].
  for (uint32_t i = 0; i < from.size(); ++i) {
    if (from[i] == i) continue;
    TMySearchRec held = std::move(FFiles[i]);
    uint32_t j = i;
    while (from[j] != i) {
      uint32_t k = from[j];
      FFiles[j] = std::move(FFiles[k]);
      from[j] = j;
      j = k;
    }
    FFiles[j] = std::move(held);
    from[j] = j;
  }
}

}  // namespace Perusedir
