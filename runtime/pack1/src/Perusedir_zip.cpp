// Zip archives met by the walker: their accepted entries are extracted into a
// private cache and listed as files of the archive's folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>

#include "Mykpsmall.h"
#include "Perusedir.h"
#include "Perusedir_zipindex.h"
#include "Perusedir_zipspace.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Paths.h"
#include "rtl/PrivateTemp.h"
#include "rtl/ResourceStrings.h"
#include "rtl/SiblingFile.h"
#include "zip/ZipArchiver.h"

namespace Perusedir {

namespace {

constexpr Rtl::TResourceString _QXZipUnsafeName{"_QXZipUnsafeName", u"The entry's name leads outside its folder"};
constexpr Rtl::TResourceString _QXZipControlInName{"_QXZipControlInName",
                                                   u"The entry's name holds a control character"};
constexpr Rtl::TResourceString _QXZipLinkEntry{"_QXZipLinkEntry", u"The entry is a link"};
constexpr Rtl::TResourceString _QXZipTooLarge{"_QXZipTooLarge", u"The entry is larger than allowed"};
constexpr Rtl::TResourceString _QXZipCacheNotPrivate{"_QXZipCacheNotPrivate",
                                                     u"The folder for extracted archives is not private: "};
constexpr Rtl::TResourceString _QXZipCacheNotMade{"_QXZipCacheNotMade",
                                                  u"Cannot make the folder for extracted archives: "};
constexpr Rtl::TResourceString _QXZipOverBudget{"_QXZipOverBudget",
                                                u"Extracting it would go beyond the walk's extraction budget of "};
constexpr Rtl::TResourceString _QXZipNoRoom{"_QXZipNoRoom", u"Too little free space to extract it into "};
constexpr Rtl::TResourceString _QXZipNoInodes{"_QXZipNoInodes", u"Too few free inodes to extract it into "};
constexpr Rtl::TResourceString _QXZipSameName{"_QXZipSameName", u"Another entry of the archive has the same name"};

// What a walk writes into the cache goes to the index after this many
// archives or bytes, and at its end: one write of the index for many archives.
constexpr size_t kWritesPerRecord = 64;
constexpr int64_t kBytesPerRecord = int64_t{32} << 20;

String Hex64(uint64_t v) {
  static const char16_t digits[] = u"0123456789abcdef";
  String s(16, u'0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = digits[v & 0xF];
  return s;
}

// FNV-1a over the archive's name, modification time and size: a new folder
// for every version of an archive.
String ArchiveKey(const String& zipFullName, const struct stat& st) {
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ULL;
  };
  std::string name = Rtl::ToUtf8(zipFullName);
  mix(name.data(), name.size());
  int64_t parts[3] = {static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec),
                      static_cast<int64_t>(st.st_size)};
  mix(parts, sizeof parts);
  return Hex64(h);
}

// The cache folder in the shared temporary folder must be ours alone, or
// another user could plant links where entries are written.
String PrivateCacheFolder() {
  std::optional<String> folder = Rtl::PrivateTempDir(u"qx-zip-cache");
  if (!folder)
    throw Rtl::Exception(Rtl::LoadResString(_QXZipCacheNotPrivate) + Rtl::GetTempDir() + u"qx-zip-cache-" +
                         Rtl::IntToStr(static_cast<int64_t>(::getuid())) + u"/");
  return *folder;
}

// "256 MiB" for whole mebibytes, else "1000 bytes".
String ByteCount(int64_t bytes) {
  constexpr int64_t MiB = int64_t{1} << 20;
  if (bytes >= MiB && bytes % MiB == 0) return Rtl::IntToStr(bytes / MiB) + u" MiB";
  return Rtl::IntToStr(bytes) + u" bytes";
}

// A name, or one of its folders, beginning with '.'.
bool HasHiddenPart(const String& entryName) {
  for (size_t start = 0; start < entryName.size();) {
    if (entryName[start] == u'.') return true;
    size_t slash = entryName.find(u'/', start);
    if (slash == String::npos) break;
    start = slash + 1;
  }
  return false;
}

// The name an entry's copy gets below its archive's folder: empty and "."
// parts dropped, so that "a//c.txt" and "a/./c.txt" are seen to be "a/c.txt".
String CopyName(const String& entryName) {
  String name;
  for (size_t start = 0; start <= entryName.size();) {
    size_t slash = entryName.find(u'/', start);
    if (slash == String::npos) slash = entryName.size();
    const String part = entryName.substr(start, slash - start);
    if (!part.empty() && part != u".") name += (name.empty() ? u"" : u"/") + part;
    start = slash + 1;
  }
  return name;
}

// Copy names that more than one file entry of the archive would get: those
// entries cannot each have their own copy.
std::map<String, int> SharedCopyNames(const std::vector<Zip::TZipEntryInfo>& entries) {
  std::map<String, int> uses;
  for (const Zip::TZipEntryInfo& e : entries)
    if (!e.IsDirectory && !e.IsSymlink) ++uses[CopyName(e.Name)];
  for (auto it = uses.begin(); it != uses.end();) it = it->second > 1 ? std::next(it) : uses.erase(it);
  return uses;
}

// The folders, from the top down, that must be made for folder to exist;
// existing gets the deepest one that does.
std::vector<std::string> MissingFolders(const String& folder, std::string& existing) {
  std::vector<std::string> missing;
  existing = Rtl::ToUtf8(Rtl::ExcludeTrailingPathDelimiter(folder));
  struct stat st{};
  while (existing.size() > 1 && ::lstat(existing.c_str(), &st) != 0 && errno == ENOENT) {
    missing.push_back(existing);
    const size_t slash = existing.rfind('/');
    existing.resize(slash == std::string::npos ? 0 : std::max<size_t>(slash, 1));
  }
  if (existing.empty()) existing = ".";
  std::reverse(missing.begin(), missing.end());
  return missing;
}

bool IsRegularOfSize(const String& fileName, int64_t size) {
  struct stat st{};
  return ::lstat(Rtl::ToUtf8(fileName).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == size;
}

}  // namespace

String ShownName(const String& FullName, const TMySearchRec& sr) {
  if (sr.ZipFile.empty()) return FullName;
  return sr.ZipFile + u"/" + sr.ZipEntryName;
}

String TFolderful::fGetAShownName(int32_t j) const { return ShownName(fGetAFullname(j), fGetASearchRec(j)); }

void TPeruseDir::ReportZipProblem(const String& zipFile, const String& entry, const String& reason) {
  LastZipProblem = {zipFile, entry, reason};
  if (OnZipProblem) OnZipProblem(this);
}

// Entries of one archive on their way to the listing; those just extracted
// wait under their part names, removed unless they are put in place.
struct TArchiveFinds {
  std::vector<TMySearchRec> Records;
  std::vector<String> Parts;  // per record; empty when the copy was in place already
  std::string Cache, Key;     // the cache folder, and the archive's folder in it
  bool FolderIsNew = false;   // the archive's folder was not there when its read began
  bool Marked = false;        // this walk writes into it
  int64_t Cost = 0;           // what the new folders and copies cost
  ~TArchiveFinds() {
    for (const String& part : Parts)
      if (!part.empty()) ::unlink(Rtl::ToUtf8(part).c_str());
  }
};

String TPeruseDir::ExtractToPart(Zip::TZipArchiver& archive, const Zip::TZipEntryInfo& entry, const String& dest,
                                 const String& zipFullName, TArchiveFinds& finds) {
  const int64_t budgetLeft = std::max<int64_t>(0, ZipExtractionBudget - ZipExtractedBytes);
  const String folder = Rtl::ExtractFilePath(dest);
  std::string existing;
  const std::vector<std::string> missing = MissingFolders(folder, existing);
  TVolumeRoom room;
  MeasureRoom(Rtl::FromUtf8(existing), ZipFreeSpaceReserve, ZipFreeInodeReserve, room);
  const auto newFolders = static_cast<int64_t>(missing.size());
  auto folderCost = [&room](const std::string& path) {
    return FolderCost(room.Block, path.substr(path.rfind('/') + 1).size());
  };
  int64_t foldersCost = 0;
  for (const std::string& f : missing) foldersCost += folderCost(f);
  const size_t nameBytes = Rtl::ToUtf8(Rtl::ExtractFileName(dest)).size();
  const int64_t cost = FileCost(entry.Size, room.Block, nameBytes) + foldersCost;
  if (cost > budgetLeft) {
    ReportZipProblem(zipFullName, entry.Name, Rtl::LoadResString(_QXZipOverBudget) + ByteCount(ZipExtractionBudget));
    return String();
  }
  if (cost > room.Bytes) {
    ReportZipProblem(zipFullName, entry.Name, Rtl::LoadResString(_QXZipNoRoom) + folder);
    return String();
  }
  if (1 + newFolders > room.Inodes) {
    ReportZipProblem(zipFullName, entry.Name, Rtl::LoadResString(_QXZipNoInodes) + folder);
    return String();
  }
  for (const std::string& f : missing) {
    if (::mkdir(f.c_str(), 0777) == 0) {
      ZipExtractedBytes += folderCost(f);
      finds.Cost += folderCost(f);
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (!Rtl::DirectoryExists(folder)) {
    ReportZipProblem(zipFullName, entry.Name, Rtl::LoadResString(_QXZipCacheNotMade) + folder);
    return String();
  }
  // The data may take what is left of the budget and the room once the new
  // folders and the file's own inode are paid for, in whole blocks.
  const int64_t dataLeft = std::min(budgetLeft, room.Bytes) - foldersCost - FileCost(0, room.Block, nameBytes);
  const int64_t maxData = std::min(MaxZipEntrySize, dataLeft / room.Block * room.Block);
  String part;
  Zip::TZipArchiver::TExtractControl control;
  control.keepGoing = [this] {
    Mykpsmall::MyYieldProcess();
    return Processing;
  };
  int fd = -1;
  try {
    // A name of this process's own, so that walks running side by side never
    // write into each other's copy.
    fd = Rtl::CreateSiblingFile(dest, part);
    archive.ExtractEntryTo(entry.Index, fd, dest, maxData, control);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) throw Rtl::EWriteError(Rtl::FileErrorText(u"Cannot write", dest, errno));
  } catch (const Rtl::Exception& e) {
    if (fd >= 0) ::close(fd);
    if (!part.empty()) {
      ::unlink(Rtl::ToUtf8(part).c_str());
      ZipExtractedBytes += FileCost(control.written, room.Block, nameBytes);
    }
    if (!dynamic_cast<const Zip::EZipStopped*>(&e)) ReportZipProblem(zipFullName, entry.Name, e.Message());
    return String();
  }
  ZipExtractedBytes += FileCost(control.written, room.Block, nameBytes);
  finds.Cost += FileCost(control.written, room.Block, nameBytes);
  return part;
}

namespace {

// Flushes the cache's volume once for all the copies of an archive: one
// flush per copy would cost a journal commit each.
int FlushVolumeOf(const String& folder) {
  int fd = ::open(Rtl::ToUtf8(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::syncfs(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

}  // namespace

void TPeruseDir::ReadZipInto(const String& zipFullName, std::vector<TMySearchRec>& list) {
  ++ZipsExamined;
  Zip::TZipArchiver archive;
  std::vector<Zip::TZipEntryInfo> entries;
  TArchiveFinds finds;
  String folder;
  try {
    struct stat st{};
    if (::stat(Rtl::ToUtf8(zipFullName).c_str(), &st) != 0)
      throw Rtl::EOSError(Rtl::FileErrorText(u"Cannot examine", zipFullName, errno));
    archive.OpenArchiveFile(zipFullName);
    entries = archive.Entries();
    String cache = ZipCacheFolder.empty() ? PrivateCacheFolder() : Rtl::IncludeTrailingPathDelimiter(ZipCacheFolder);
    if (!Rtl::ForceDirectories(cache)) throw Rtl::Exception(Rtl::LoadResString(_QXZipCacheNotMade) + cache);
    if (!ZipCachePruned) {
      ZipCachePruned = true;
      PruneZipCacheIfDue(cache);
    }
    finds.Cache = Rtl::ToUtf8(cache);
    finds.Key = Rtl::ToUtf8(ArchiveKey(zipFullName, st));
    folder = cache + Rtl::FromUtf8(finds.Key) + u"/";
    // Its time says when it was last used, for the prune; it is made with the
    // first copy it needs.
    finds.FolderIsNew = ::utimensat(AT_FDCWD, Rtl::ToUtf8(folder).c_str(), nullptr, 0) != 0 && errno == ENOENT;
  } catch (const std::exception& e) {
    const auto* rtl = dynamic_cast<const Rtl::Exception*>(&e);
    ReportZipProblem(zipFullName, String(), rtl ? rtl->Message() : Rtl::FromUtf8(e.what()));
    return;
  }
  if (OnZipStartReading) OnZipStartReading(zipFullName, static_cast<int32_t>(entries.size()));
  const std::map<String, int> shared = SharedCopyNames(entries);
  for (const Zip::TZipEntryInfo& entry : entries) {
    if (!Processing) break;
    if (entry.IsDirectory && !entry.IsSymlink) continue;
    if (OnZipReading) OnZipReading(zipFullName, entry.Name);
    if (const auto fault = Zip::TZipArchiver::EntryNameFault(entry.Name);
        fault != Zip::TZipArchiver::TEntryNameFault::None) {
      const bool control = fault == Zip::TZipArchiver::TEntryNameFault::ControlCharacter;
      ReportZipProblem(zipFullName, entry.Name, Rtl::LoadResString(control ? _QXZipControlInName : _QXZipUnsafeName));
      continue;
    }
    const bool hidden = HasHiddenPart(entry.Name);
    if (hidden && !AcceptsHidden()) continue;
    if (entry.IsSymlink) {
      ReportZipProblem(zipFullName, entry.Name, Rtl::LoadResString(_QXZipLinkEntry));
      continue;
    }
    String shortName = Rtl::ExtractFileName(entry.Name);
    if (!AcceptsZipEntryName(shortName)) continue;
    if (entry.Size > MaxZipEntrySize) {
      ReportZipProblem(zipFullName, entry.Name, Rtl::LoadResString(_QXZipTooLarge));
      continue;
    }
    const String copyName = CopyName(entry.Name);
    if (shared.count(copyName) != 0) {
      ReportZipProblem(zipFullName, entry.Name, Rtl::LoadResString(_QXZipSameName));
      continue;
    }
    String dest = folder + copyName;
    String part;
    if (!IsRegularOfSize(dest, entry.Size)) {
      // A new folder needs no mark: one the index does not know is measured.
      if (!finds.Marked && !finds.FolderIsNew) MarkFolderWriting(finds.Cache, finds.Key);
      finds.Marked = true;
      if ((part = ExtractToPart(archive, entry, dest, zipFullName, finds)).empty()) continue;
    }
    TMySearchRec r;
    r.Name = shortName;
    r.Size = entry.Size;
    r.Time = entry.Modified;
    r.Attr = Rtl::faArchive | (hidden ? Rtl::faHidden : 0);
    r.ZipFile = zipFullName;
    r.ZipEntryName = entry.Name;
    r.ExtractedName = dest;
    finds.Records.push_back(std::move(r));
    finds.Parts.push_back(std::move(part));
  }
  PutInPlace(zipFullName, folder, finds, list);
  if (finds.Marked) {
    if (ZipCacheWritesFolder != finds.Cache) RecordZipCacheWrites();
    ZipCacheWritesFolder = finds.Cache;
    ZipCacheWrites.push_back({finds.Key, finds.Cost, finds.FolderIsNew});
    int64_t pending = 0;
    for (const TZipCacheWrite& w : ZipCacheWrites) pending += w.Cost;
    if (ZipCacheWrites.size() >= kWritesPerRecord || pending >= kBytesPerRecord) RecordZipCacheWrites();
  }
}

void TPeruseDir::RecordZipCacheWrites() noexcept {
  if (ZipCacheWrites.empty()) return;
  try {
    RecordFoldersWritten(ZipCacheWritesFolder, ZipCacheWrites);
  } catch (...) {
    // Only a hint: the next prune measures what the index does not know.
  }
  ZipCacheWrites.clear();
}

// The new copies appear under their names only once they are on disk, so a
// crash never leaves a cut-short copy that a later walk would take as whole.
void TPeruseDir::PutInPlace(const String& zipFullName, const String& folder, TArchiveFinds& finds,
                            std::vector<TMySearchRec>& list) {
  int flushError = 0;
  if (std::any_of(finds.Parts.begin(), finds.Parts.end(), [](const String& p) { return !p.empty(); }))
    flushError = FlushVolumeOf(folder);
  for (size_t i = 0; i < finds.Records.size(); ++i) {
    TMySearchRec& r = finds.Records[i];
    String& part = finds.Parts[i];
    if (!part.empty()) {
      if (flushError != 0) {
        ReportZipProblem(zipFullName, r.ZipEntryName, Rtl::FileErrorText(u"Cannot write", r.ExtractedName, flushError));
        continue;
      }
      if (!Rtl::RenameFile(part, r.ExtractedName)) {
        ReportZipProblem(zipFullName, r.ZipEntryName, Rtl::FileErrorText(u"Cannot rename", part, errno));
        continue;
      }
      part.clear();
    }
    if (OnCheckFileAcceptable) {
      bool acceptable = true;
      OnCheckFileAcceptable(r.ExtractedName, r, acceptable);
      if (!acceptable) continue;
    }
    list.push_back(std::move(r));
  }
}

}  // namespace Perusedir
