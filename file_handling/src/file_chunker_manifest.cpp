/*
 * Turns a chunk set's manifest into text and back, and computes the checksums it records. Format
 * writes the lines in a fixed order and seals them with a CRC-32; Parse checks that seal first,
 * then expects the same order, so the two must change together. TSha256 takes its data through
 * Update before one final HexDigest, and ChunkFileCrc derives a chunk file's CRC from those of its
 * parts without rereading the data.
 */
#include "file_chunker_manifest.h"

#include <openssl/evp.h>
#include <sys/random.h>
#include <zlib.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "Bare_assemb.h"
#include "rtl/Exception.h"

namespace file_chunker::manifest {

namespace {

// Parse compares the whole first line with this, so a text with a different number at its end is
// refused.
constexpr const char* kMagic = "qx chunk set manifest 1";

std::string Hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// Upper-case digits are refused; Hex8 writes lower case only.
bool IsHex(const std::string& s, size_t digits) {
  if (s.size() != digits) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool ReadHex8(const std::string& s, uint32_t& v) {
  if (!IsHex(s, 8)) return false;
  // Eight checked hex digits always fit 32 bits, so stoul has nothing to reject.
  v = static_cast<uint32_t>(std::stoul(s, nullptr, 16));
  return true;
}

bool ReadCount(const std::string& s, int64_t max, int64_t& v) {
  // "0" is accepted but "07" is not. A caller that needs at least 1 must test for it, as Parse
  // does for the chunk count.
  if (s.empty() || s.size() > 19 || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  v = std::stoll(s);
  return v <= max;
}

// "key value..." split at single spaces.
std::vector<std::string> Fields(const std::string& line) {
  // A doubled space yields an empty field, so "chunks  5" has three fields and fails the caller's
  // count. An empty line yields no fields at all.
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ' ')) out.push_back(field);
  return out;
}

}  // namespace

String ManifestName(const String& folder, int32_t chunks) {
  // ParseManifestName in the rebuild code compares names with this result, so its own head and
  // tail must match any change here.
  return folder + u"/manifest of " + Rtl::IntToStr(chunks) + u" chunks.qxset";
}

std::string NewSetId() {
  unsigned char bytes[16] = {};
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked for, so the loop goes on until all 16 are filled.
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) throw Rtl::Exception(u"No random bytes for a chunk set identifier");
    got += static_cast<size_t>(n);
  }
  std::string id;
  // The last two of eight digits are the byte: 0x0a gives "0000000a", then "0a". Sixteen bytes
  // make the 32 digits Parse requires.
  for (unsigned char b : bytes) id += Hex8(b).substr(6);
  return id;
}

std::string Format(const TManifest& m) {
  std::string text = std::string(kMagic) + "\n";
  text += "set " + m.SetId + "\n";
  text += "chunks " + std::to_string(m.Chunks) + "\n";
  text += "chunk-size " + std::to_string(m.ChunkSize) + "\n";
  text += "header-crc32 " + Hex8(m.HeaderCrc) + "\n";
  text += "data-size " + std::to_string(m.DataSize) + "\n";
  text += "data-sha256 " + m.DataSha256 + "\n";
  // Records are numbered from 1 in vector order, and the chunk lines must come before the recovery
  // lines; Parse refuses any other sequence.
  for (size_t k = 0; k < m.ChunkFiles.size(); ++k)
    text += "chunk " + std::to_string(k + 1) + " " + std::to_string(m.ChunkFiles[k].Size) + " " +
            Hex8(m.ChunkFiles[k].Crc) + "\n";
  for (size_t r = 0; r < m.RecoveryFiles.size(); ++r)
    text += "recovery " + std::to_string(r + 1) + " of " + std::to_string(m.RecoveryChunks) + " " +
            std::to_string(m.RecoveryFiles[r].Size) + " " + Hex8(m.RecoveryFiles[r].Crc) + "\n";
  // The CRC is computed before this line is appended, so it covers everything up to and including
  // the previous newline.
  text += "end " + Hex8(Bare_assemb::My4Checksum(text.data(), static_cast<int64_t>(text.size()))) + "\n";
  return text;
}

std::optional<TManifest> Parse(const std::string& text) {
  // The closing line seals every byte before it.
  const size_t endLine = text.rfind("\nend ");
  // endLine is the newline before "end ". Five characters, eight digits and a final newline must
  // finish the text: with endLine at 300 the size must be 314.
  if (endLine == std::string::npos || text.size() != endLine + 5 + 8 + 1 || text.back() != '\n') return std::nullopt;
  uint32_t seal = 0;
  if (!ReadHex8(text.substr(endLine + 5, 8), seal) ||
      seal != Bare_assemb::My4Checksum(text.data(), static_cast<int64_t>(endLine + 1)))
    return std::nullopt;
  std::istringstream in(text.substr(0, endLine + 1));
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return std::nullopt;
  TManifest m;
  int64_t v = 0;
  // Reads the next line and accepts it only as this key with exactly one value, which is what
  // fixes the order of the fields.
  auto field = [&](const char* key, std::vector<std::string>& f) {
    return std::getline(in, line) && (f = Fields(line)).size() == 2 && f[0] == key;
  };
  std::vector<std::string> f;
  if (!field("set", f) || !IsHex(f[1], 32)) return std::nullopt;
  m.SetId = f[1];
  if (!field("chunks", f) || !ReadCount(f[1], INT32_MAX, v) || v < 1) return std::nullopt;
  m.Chunks = static_cast<int32_t>(v);
  if (!field("chunk-size", f) || !ReadCount(f[1], INT32_MAX, v)) return std::nullopt;
  m.ChunkSize = static_cast<int32_t>(v);
  if (!field("header-crc32", f) || !ReadHex8(f[1], m.HeaderCrc)) return std::nullopt;
  if (!field("data-size", f) || !ReadCount(f[1], INT64_MAX, m.DataSize)) return std::nullopt;
  if (!field("data-sha256", f) || !IsHex(f[1], 64)) return std::nullopt;
  m.DataSha256 = f[1];
  while (std::getline(in, line)) {
    f = Fields(line);
    TChunkRecord r;
    if (!f.empty() && f[0] == "recovery") {
      // After every chunk line, numbered from 1, all of one count.
      if (static_cast<int64_t>(m.ChunkFiles.size()) != m.Chunks || f.size() != 6 || f[2] != "of" ||
          !ReadCount(f[1], INT32_MAX, v) || v != static_cast<int64_t>(m.RecoveryFiles.size()) + 1)
        return std::nullopt;
      int64_t count = 0;
      // RecoveryChunks is 0 until the first recovery line sets it; later lines must repeat the
      // same count. Fewer lines than the count are accepted: "1 of 3" and "2 of 3" pass without a
      // third.
      if (!ReadCount(f[3], 255, count) || count < v || (m.RecoveryChunks != 0 && count != m.RecoveryChunks) ||
          !ReadCount(f[4], INT64_MAX, r.Size) || !ReadHex8(f[5], r.Crc))
        return std::nullopt;
      m.RecoveryChunks = static_cast<int32_t>(count);
      m.RecoveryFiles.push_back(r);
      continue;
    }
    if (!m.RecoveryFiles.empty()) return std::nullopt;
    if (f.size() != 4 || f[0] != "chunk" || !ReadCount(f[1], INT32_MAX, v) ||
        v != static_cast<int64_t>(m.ChunkFiles.size()) + 1 || !ReadCount(f[2], INT64_MAX, r.Size) ||
        !ReadHex8(f[3], r.Crc))
      return std::nullopt;
    m.ChunkFiles.push_back(r);
  }
  // The loop checks only that chunk numbers are consecutive, so this catches missing and surplus
  // lines alike: a fourth chunk line in a set of 3 is refused here.
  if (static_cast<int64_t>(m.ChunkFiles.size()) != m.Chunks) return std::nullopt;
  return m;
}

struct TSha256::Impl {
  EVP_MD_CTX* Ctx = EVP_MD_CTX_new();
  ~Impl() { EVP_MD_CTX_free(Ctx); }
};

TSha256::TSha256() : fImpl(std::make_unique<Impl>()) {
  // fImpl is already built when this throws, so its destructor still frees the context.
  if (!fImpl->Ctx || EVP_DigestInit_ex(fImpl->Ctx, EVP_sha256(), nullptr) != 1)
    throw Rtl::Exception(u"SHA-256 is not available");
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TSha256::~TSha256() = default;

void TSha256::Update(const void* data, size_t size) {
  if (size > 0) EVP_DigestUpdate(fImpl->Ctx, data, size);
}

std::string TSha256::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // Finalising ends the context, so call HexDigest once, after the last Update.
  EVP_DigestFinal_ex(fImpl->Ctx, digest, &length);
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) hex += Hex8(digest[i]).substr(6);
  return hex;
}

uint32_t ChunkFileCrc(uint32_t headerCrc, int32_t number, uint32_t dataCrc, int64_t dataSize) {
  unsigned char bytes[4];
  // Little-endian, as the chunk file stores it: 2 becomes 02 00 00 00. Pass the stored number,
  // which is 0 for chunk 1.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(number) >> (8 * i));
  const uint32_t crc = Bare_assemb::My4ChecksumUpdate(headerCrc, bytes, 4);
  // Joins the CRC of header and number to that of the data, needing only the data's length.
  // dataSize must be exactly the length dataCrc covers, or the result is wrong.
  return static_cast<uint32_t>(crc32_combine64(crc, dataCrc, static_cast<z_off64_t>(dataSize)));
}

}  // namespace file_chunker::manifest
