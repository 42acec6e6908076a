#pragma once
// Builds zip archives byte by byte, so that tests can make the hostile ones
// an archiver would refuse to write: names leading outside, link entries,
// sizes that lie, and small archives of huge entries.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace IteratorTest {

struct TZipBytesEntry {
  std::string name;
  std::string data;
  uint32_t unixMode = 0100644;        // S_IFLNK (0120000) for a link entry
  int64_t declaredSize = -1;          // -1: the data's own size
  int64_t zeros = 0;                  // > 0: instead of data, this many zero bytes, deflated
};

// The raw deflate stream of n zero bytes (about a thousandth of n) and its CRC.
inline std::string DeflatedZeros(int64_t n, uint32_t& crc) {
  const std::string block(1 << 16, '\0');
  std::string out;
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  uLong sum = crc32(0L, Z_NULL, 0);
  char buf[1 << 14];
  for (int64_t left = n;;) {
    uInt take =
        static_cast<uInt>(left < static_cast<int64_t>(block.size()) ? left : static_cast<int64_t>(block.size()));
    sum = crc32(sum, reinterpret_cast<const Bytef*>(block.data()), take);
    left -= take;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    z.avail_in = take;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc = Z_OK;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      rc = deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&z);
  crc = static_cast<uint32_t>(sum);
  return out;
}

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
    uint32_t crc = 0;
    const std::string data = e.zeros > 0 ? DeflatedZeros(e.zeros, crc) : e.data;
    if (e.zeros == 0) crc = Crc32(e.data);
    const uint32_t method = e.zeros > 0 ? 8 : 0;
    const int64_t real = e.zeros > 0 ? e.zeros : static_cast<int64_t>(e.data.size());
    uint32_t size = static_cast<uint32_t>(e.declaredSize < 0 ? real : e.declaredSize);
    uint32_t stored = static_cast<uint32_t>(data.size());
    const uint32_t dosTime = 0, dosDate = (44u << 9) | (1u << 5) | 1u;  // 1 January 2024
    u32(out, 0x04034b50); u16(out, 20); u16(out, 0x0800); u16(out, method); u16(out, dosTime); u16(out, dosDate);
    u32(out, crc); u32(out, stored); u32(out, size); u16(out, static_cast<uint32_t>(e.name.size())); u16(out, 0);
    out += e.name;
    out += data;
    u32(central, 0x02014b50);
    u16(central, (3u << 8) | 20);
    u16(central, 20);
    u16(central, 0x0800);
    u16(central, method);
    u16(central, dosTime); u16(central, dosDate); u32(central, crc); u32(central, stored); u32(central, size);
    u16(central, static_cast<uint32_t>(e.name.size()));
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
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
