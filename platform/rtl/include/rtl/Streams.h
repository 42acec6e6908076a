#pragma once
// Streams: the abstract TStream, files and memory.
#include <cstdint>
#include <vector>
#include "rtl/String.h"

namespace Rtl {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  virtual ~TStream() = default;
  // Reads up to count bytes; returns how many were read.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  // Raise EReadError / EWriteError on a short transfer.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t newSize);
  // Copies count bytes from source (count 0: all of source from its start).
  int64_t CopyFrom(TStream& source, int64_t count);
};

// Open modes and share modes. Linux has no mandatory share locks: the share
// modes are accepted and recorded but do not stop other openers.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

class THandleStream : public TStream {
public:
  explicit THandleStream(int fd) : FHandle(fd) {}
  int Handle() const { return FHandle; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;
protected:
  int FHandle = -1;
};

class TFileStream : public THandleStream {
public:
  // Raises EFCreateError (fmCreate) or EFOpenError naming the file and reason.
  TFileStream(const String& fileName, uint16_t mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  const String& FileName() const { return FFileName; }
  uint16_t ShareMode() const { return FShareMode; }
private:
  String FFileName;
  uint16_t FShareMode = 0;
};

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> data) : FData(std::move(data)) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t newSize) override;
  void Clear() { FData.clear(); FPosition = 0; }
  const uint8_t* Memory() const { return FData.data(); }
  uint8_t* Memory() { return FData.data(); }
  const std::vector<uint8_t>& Data() const { return FData; }
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;
private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// A read-only view of bytes owned elsewhere.
class TBytesStream : public TStream {
public:
  TBytesStream(const void* data, int64_t size) : FData(static_cast<const uint8_t*>(data)), FSize(size) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return FSize; }
private:
  const uint8_t* FData;
  int64_t FSize;
  int64_t FPosition = 0;
};

}  // namespace Rtl
