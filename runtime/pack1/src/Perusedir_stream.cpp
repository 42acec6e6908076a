// The listing's binary layout (little-endian):
//   magic "QXFL", version (uint16), body length (int64), then the body:
//   FolderIndex, FirstFileNum, LastFileNum (int32), file count (int32), and
//   per file: Name (string), Size (int64), Time (float64), Attr (int32),
//   ZipFile, ZipEntryName, ExtractedName (strings).
// Strings are Useful_classes::WriteAString's. The body length lets a reader
// skip a listing it does not understand.
#include <bit>
#include <cstring>

#include "Perusedir.h"
#include "Useful_classes.h"
#include "rtl/Exception.h"

namespace Perusedir {

static_assert(std::endian::native == std::endian::little, "the layout is written in the machine's byte order");

namespace {

constexpr uint32_t kMagic = 0x4C465851;  // "QXFL"
constexpr uint16_t kVersion = 1;
// The smallest file record: four empty strings and the fixed fields.
constexpr int64_t kMinRecordBytes = 4 * 4 + 8 + 8 + 4;

using Useful_classes::ReadValue;
using Useful_classes::WriteValue;

[[noreturn]] void Damaged() { throw Rtl::EReadError(u"The folder listing is damaged"); }

// Reads the head; returns the version and leaves the stream at the body.
uint16_t ReadHead(Rtl::TStream& s, int64_t& bodyLength) {
  if (ReadValue<uint32_t>(s) != kMagic) Damaged();
  uint16_t version = ReadValue<uint16_t>(s);
  bodyLength = ReadValue<int64_t>(s);
  if (bodyLength < 0 || bodyLength > s.Size() - s.Position()) Damaged();
  return version;
}

}  // namespace

bool TFolderful::SaveToFile(Rtl::TStream& stream) const {
  WriteValue(stream, kMagic);
  WriteValue(stream, kVersion);
  int64_t lengthAt = stream.Position();
  WriteValue(stream, int64_t{0});
  int64_t bodyAt = stream.Position();
  WriteValue(stream, FolderIndex);
  WriteValue(stream, FirstFileNum);
  WriteValue(stream, LastFileNum);
  WriteValue(stream, fGetTotalFiles());
  TMySearchRec r;
  for (int32_t j = 0; j < fGetTotalFiles(); ++j) {
    AssignSearchRec(j, r);
    Useful_classes::WriteAString(stream, r.Name);
    WriteValue(stream, r.Size);
    WriteValue(stream, r.Time);
    WriteValue(stream, r.Attr);
    Useful_classes::WriteAString(stream, r.ZipFile);
    Useful_classes::WriteAString(stream, r.ZipEntryName);
    Useful_classes::WriteAString(stream, r.ExtractedName);
  }
  int64_t endAt = stream.Position();
  stream.SetPosition(lengthAt);
  WriteValue(stream, endAt - bodyAt);
  stream.SetPosition(endAt);
  return true;
}

bool TFolderful::ReadFromFile(Rtl::TStream& stream) {
  Clear();
  int64_t bodyLength = 0;
  uint16_t version = ReadHead(stream, bodyLength);
  int64_t endAt = stream.Position() + bodyLength;
  if (version != kVersion) {
    stream.SetPosition(endAt);
    return false;
  }
  FolderIndex = ReadValue<int32_t>(stream);
  FirstFileNum = ReadValue<int32_t>(stream);
  LastFileNum = ReadValue<int32_t>(stream);
  int32_t count = ReadValue<int32_t>(stream);
  if (count < 0 || count > (endAt - stream.Position()) / kMinRecordBytes) Damaged();
  FFiles.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    TMySearchRec r;
    r.Name = Useful_classes::ReadAString(stream);
    r.Size = ReadValue<int64_t>(stream);
    r.Time = ReadValue<double>(stream);
    r.Attr = ReadValue<int32_t>(stream);
    r.ZipFile = Useful_classes::ReadAString(stream);
    r.ZipEntryName = Useful_classes::ReadAString(stream);
    r.ExtractedName = Useful_classes::ReadAString(stream);
    if (stream.Position() > endAt) Damaged();
    Add(r);
  }
  if (stream.Position() != endAt) Damaged();
  Trim();
  return true;
}

void TFolderful::SkipInFile(Rtl::TStream& stream) {
  int64_t bodyLength = 0;
  ReadHead(stream, bodyLength);
  stream.Seek(bodyLength, Rtl::TSeekOrigin::soCurrent);
}

}  // namespace Perusedir
