#pragma once
// Files and folders: existence, attributes, times, free space, search.
#include <cstdint>
#include <memory>
#include "rtl/DateTime.h"
#include "rtl/String.h"

namespace Rtl {

// Attribute bits keep their Windows values. Read-only means no write
// permission for the owner; hidden means the name begins with '.'; system is
// never set here; archive marks a regular file.
enum : int32_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faSymLink = 0x400,
  faAnyFile = 0x1FF,
};

bool FileExists(const String& fileName);       // regular files (or links to them) only
bool DirectoryExists(const String& dirName);
bool ForceDirectories(const String& dirName);
bool CreateDir(const String& dirName);
bool RemoveDir(const String& dirName);
bool DeleteFile(const String& fileName);
bool RenameFile(const String& oldName, const String& newName);
// -1 when the file cannot be examined.
int64_t FileSize(const String& fileName);

// -1 when the file cannot be examined.
int32_t FileGetAttr(const String& fileName);
// Only the read-only bit changes anything; returns 0 or an errno value.
int32_t FileSetAttr(const String& fileName, int32_t attr);

// Local time of the last write as an OLE date; -1 when unknown.
TDateTime FileGetDateTime(const String& fileName);
bool FileSetDateTime(const String& fileName, TDateTime dt);

String GetCurrentDir();
bool SetCurrentDir(const String& dir);
// The system temporary folder with a trailing '/'.
String GetTempDir();
// Free bytes of the file system that holds the path; -1 when unknown.
int64_t DiskFree(const String& path);

struct TSearchRec {
  String Name;
  int64_t Size = 0;
  int32_t Attr = 0;
  TDateTime TimeStamp = 0;
  uint64_t Device = 0;
  uint64_t Inode = 0;
  // Private search state.
  std::shared_ptr<void> FindHandle;
  String FindPath;
  String FindMask;
  int32_t FindAttr = 0;
};

// Files matching the mask (see Masks.h) in a folder, "." and ".." left out.
// Directories are reported only when attr has faDirectory; hidden and
// system entries only with those bits. Return 0 on success, else an errno.
int32_t FindFirst(const String& pathAndMask, int32_t attr, TSearchRec& F);
int32_t FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);

}  // namespace Rtl
