#pragma once
// Builds zip archives byte by byte (stored entries), so that tests can make
// the hostile ones an archiver would refuse to write: names leading outside,
// link entries, sizes that lie.
#include <cstdint>
#include <string>
#include <vector>

namespace IteratorTest {

struct TZipBytesEntry {
  std::string name;
  std::string data;
  uint32_t unixMode = 0100644;        // S_IFLNK (0120000) for a link entry
  int64_t declaredSize = -1;          // -1: the data's own size
};

inline uint32_t Crc32(const std::string& s) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : s) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline std::string ZipBytes(const std::vector<TZipBytesEntry>& entries) {
  std::string out, central;
  auto u16 = [](std::string& s, uint32_t v) { s.push_back(char(v & 0xFF)); s.push_back(char((v >> 8) & 0xFF)); };
  auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF); u16(s, v >> 16); };
  for (const auto& e : entries) {
    uint32_t offset = static_cast<uint32_t>(out.size());
    uint32_t crc = Crc32(e.data);
    uint32_t size = e.declaredSize < 0 ? static_cast<uint32_t>(e.data.size()) : static_cast<uint32_t>(e.declaredSize);
    uint32_t stored = static_cast<uint32_t>(e.data.size());
    const uint32_t dosTime = 0, dosDate = (44u << 9) | (1u << 5) | 1u;  // 1 January 2024
    u32(out, 0x04034b50); u16(out, 20); u16(out, 0x0800); u16(out, 0); u16(out, dosTime); u16(out, dosDate);
    u32(out, crc); u32(out, stored); u32(out, size); u16(out, static_cast<uint32_t>(e.name.size())); u16(out, 0);
    out += e.name;
    out += e.data;
    u32(central, 0x02014b50); u16(central, (3u << 8) | 20); u16(central, 20); u16(central, 0x0800); u16(central, 0);
    u16(central, dosTime); u16(central, dosDate); u32(central, crc); u32(central, stored); u32(central, size);
    u16(central, static_cast<uint32_t>(e.name.size())); u16(central, 0); u16(central, 0); u16(central, 0); u16(central, 0);
    u32(central, e.unixMode << 16); u32(central, offset);
    central += e.name;
  }
  uint32_t centralAt = static_cast<uint32_t>(out.size());
  out += central;
  u32(out, 0x06054b50); u16(out, 0); u16(out, 0);
  u16(out, static_cast<uint32_t>(entries.size())); u16(out, static_cast<uint32_t>(entries.size()));
  u32(out, static_cast<uint32_t>(central.size())); u32(out, centralAt); u16(out, 0);
  return out;
}

}  // namespace IteratorTest
