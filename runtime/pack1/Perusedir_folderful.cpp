// One folder's listing: reading the folder, access to its files, sorting.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>
#include <numeric>

#include "Perusedir.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Paths.h"

namespace Perusedir {

namespace {

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

double MTimeOf(const struct stat& st) {
  return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

TMySearchRec RecordOf(String&& name, const struct stat& st) {
  TMySearchRec r;
  r.Attr = Rtl::faArchive;
  if ((st.st_mode & S_IWUSR) == 0) r.Attr |= Rtl::faReadOnly;
  if (name[0] == u'.') r.Attr |= Rtl::faHidden;
  r.Name = std::move(name);
  r.Size = static_cast<int64_t>(st.st_size);
  r.Time = Rtl::UnixToDateTime(MTimeOf(st));
  return r;
}

int32_t ByName(const TMySearchRec& a, const TMySearchRec& b) {
  int32_t c = Rtl::AnsiCompareText(a.Name, b.Name);
  return c != 0 ? c : Rtl::CompareStr(a.Name, b.Name);
}

}  // namespace

TFolderful::TFolderful(const String& folderName) : FDirName(Rtl::IncludeTrailingPathDelimiter(folderName)) {}

void TFolderful::FillList(TPeruseDir* walker) {
  FFiles.clear();
  if (!walker) return;
  int folderFd = walker->TakeFolderToList(FDirName);
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(folderFd));
  if (!dir) {
    int err = errno;
    ::close(folderFd);
    throw Rtl::EOSError(Rtl::FileErrorText(u"Cannot list the folder", FDirName, err));
  }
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
    int fd = ::dirfd(dir.get());
    std::vector<String> zips;
    for (;;) {
      errno = 0;
      struct dirent* e = ::readdir(dir.get());
      if (!e) {
        // What was read before a failing disk gave up is kept.
        if (errno != 0) walker->ReportFolderProblem(FDirName, errno);
        break;
      }
      if (e->d_type == DT_DIR) continue;
      std::string_view raw = e->d_name;
      if (raw == "." || raw == "..") continue;
      String name = Rtl::FromUtf8(raw);
      bool zip = walker->IsZipToRead(name);
      if (zip && name[0] == u'.' && !walker->AcceptsHidden()) continue;
      if (!zip && !walker->AcceptsFileName(name)) continue;
      struct stat st{};
      // Follows links to files; links to folders and dangling links drop out here.
      if (::fstatat(fd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
      if (zip) {
        zips.push_back(std::move(name));
        continue;
      }
      TMySearchRec r = RecordOf(std::move(name), st);
      if (walker->OnCheckFileAcceptable) {
        bool acceptable = true;
        walker->OnCheckFileAcceptable(FDirName + r.Name, r, acceptable);
        if (!acceptable) continue;
      }
      found.push_back(std::move(r));
    }
    dir.reset();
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

const String& TFolderful::fGetAShortName(int32_t j) const { return At(j).Name; }

const TMySearchRec& TFolderful::fGetASearchRec(int32_t j) const { return At(j); }

void TFolderful::fSetSort(TMySearchRecSort order) {
  // Sorts positions, then moves each record about once: records are large to
  // move around, and the comparisons (a collator's) are what the sort has to pay.
  auto sortBy = [this](auto less) {
    std::vector<uint32_t> from(FFiles.size());
    std::iota(from.begin(), from.end(), 0u);
    std::stable_sort(from.begin(), from.end(), [&](uint32_t a, uint32_t b) { return less(FFiles[a], FFiles[b]); });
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
  };
  switch (order) {
    case TMySearchRecSort::srUnsorted:
      break;
    case TMySearchRecSort::srName:
      sortBy([](const TMySearchRec& a, const TMySearchRec& b) { return ByName(a, b) < 0; });
      break;
    case TMySearchRecSort::srNameDescending:
      sortBy([](const TMySearchRec& a, const TMySearchRec& b) { return ByName(a, b) > 0; });
      break;
    case TMySearchRecSort::srExtension:
      sortBy([](const TMySearchRec& a, const TMySearchRec& b) {
        int32_t c = Rtl::AnsiCompareText(Rtl::ExtractFileExt(a.Name), Rtl::ExtractFileExt(b.Name));
        return c != 0 ? c < 0 : ByName(a, b) < 0;
      });
      break;
    case TMySearchRecSort::srSize:
      sortBy([](const TMySearchRec& a, const TMySearchRec& b) { return a.Size != b.Size ? a.Size < b.Size : ByName(a, b) < 0; });
      break;
    case TMySearchRecSort::srDate:
      sortBy([](const TMySearchRec& a, const TMySearchRec& b) { return a.Time != b.Time ? a.Time < b.Time : ByName(a, b) < 0; });
      break;
  }
}

}  // namespace Perusedir
