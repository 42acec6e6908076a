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

template <class T>
void Put(Rtl::TStream& s, T v) {
  s.WriteBuffer(&v, sizeof v);
}

template <class T>
T Get(Rtl::TStream& s) {
  T v{};
  s.ReadBuffer(&v, sizeof v);
  return v;
}

[[noreturn]] void Damaged() { throw Rtl::EReadError(u"The folder listing is damaged"); }

// Reads the head; returns the version and leaves the stream at the body.
uint16_t ReadHead(Rtl::TStream& s, int64_t& bodyLength) {
  if (Get<uint32_t>(s) != kMagic) Damaged();
  uint16_t version = Get<uint16_t>(s);
  bodyLength = Get<int64_t>(s);
  if (bodyLength < 0 || bodyLength > s.Size() - s.Position()) Damaged();
  return version;
}

}  // namespace

bool TFolderful::SaveToFile(Rtl::TStream& stream) const {
  Put(stream, kMagic);
  Put(stream, kVersion);
  int64_t lengthAt = stream.Position();
  Put(stream, int64_t{0});
  int64_t bodyAt = stream.Position();
  Put(stream, FolderIndex);
  Put(stream, FirstFileNum);
  Put(stream, LastFileNum);
  Put(stream, fGetTotalFiles());
  for (const TMySearchRec& r : FFiles) {
    Useful_classes::WriteAString(stream, r.Name);
    Put(stream, r.Size);
    Put(stream, r.Time);
    Put(stream, r.Attr);
    Useful_classes::WriteAString(stream, r.ZipFile);
    Useful_classes::WriteAString(stream, r.ZipEntryName);
    Useful_classes::WriteAString(stream, r.ExtractedName);
  }
  int64_t endAt = stream.Position();
  stream.SetPosition(lengthAt);
  Put(stream, endAt - bodyAt);
  stream.SetPosition(endAt);
  return true;
}

bool TFolderful::ReadFromFile(Rtl::TStream& stream) {
  FFiles.clear();
  int64_t bodyLength = 0;
  uint16_t version = ReadHead(stream, bodyLength);
  int64_t endAt = stream.Position() + bodyLength;
  if (version != kVersion) {
    stream.SetPosition(endAt);
    return false;
  }
  FolderIndex = Get<int32_t>(stream);
  FirstFileNum = Get<int32_t>(stream);
  LastFileNum = Get<int32_t>(stream);
  int32_t count = Get<int32_t>(stream);
  if (count < 0 || count > (endAt - stream.Position()) / kMinRecordBytes) Damaged();
  FFiles.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    TMySearchRec r;
    r.Name = Useful_classes::ReadAString(stream);
    r.Size = Get<int64_t>(stream);
    r.Time = Get<double>(stream);
    r.Attr = Get<int32_t>(stream);
    r.ZipFile = Useful_classes::ReadAString(stream);
    r.ZipEntryName = Useful_classes::ReadAString(stream);
    r.ExtractedName = Useful_classes::ReadAString(stream);
    if (stream.Position() > endAt) Damaged();
    FFiles.push_back(std::move(r));
  }
  if (stream.Position() != endAt) Damaged();
  return true;
}

void TFolderful::SkipInFile(Rtl::TStream& stream) {
  int64_t bodyLength = 0;
  ReadHead(stream, bodyLength);
  stream.Seek(bodyLength, Rtl::TSeekOrigin::soCurrent);
}

}  // namespace Perusedir
