#pragma once
// Helpers shared by the chunker tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "file_chunker.h"
#include "rtl/String.h"
#include "TempDir.h"

namespace ChunkerTest {

// Opens the component's internal steps and fields to the tests.
class TProbeChunker : public file_chunker::TFileChunker {
public:
  TProbeChunker() : file_chunker::TFileChunker(nullptr) {}
  using TFileChunker::fAChunkfilename;
  using TFileChunker::fCheckSlashes;
  using TFileChunker::fComputeOverhead;
  using TFileChunker::fFindHeaderInfo;
  using TFileChunker::fGetNewDisk;
  int32_t OutOf() const { return fOut_of; }
  int32_t ThisFileNum() const { return fthis_filenum; }
  int32_t Attributos() const { return fAttributos; }
  double DataArquivo() const { return fDataArquivo; }
};

// Bytes that differ from block to block, so a moved or swapped block shows.
inline std::string PatternBytes(size_t n, uint32_t seed = 1) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>(x >> 24);
  }
  return s;
}

// The names of the entries of folder.
inline std::set<std::string> FileNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Damages one byte of file in place (its bit 0x40 turned over).
inline void FlipByte(const Rtl::String& file, int64_t at) {
  std::fstream f(Rtl::ToPath(file), std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(at);
  char c = 0;
  f.get(c);
  f.seekp(at);
  f.put(static_cast<char>(c ^ 0x40));
}

inline std::string ChunkName(const Rtl::String& folder, int k, int n) {
  return Rtl::ToUtf8(folder) + "chunk " + std::to_string(k) + " of " + std::to_string(n) + ".tmp";
}

}  // namespace ChunkerTest
