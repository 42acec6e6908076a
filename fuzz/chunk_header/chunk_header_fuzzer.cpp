// Feeds arbitrary bytes to the restorer as chunk 1 of a set: the header is
// read, the set's names are built and the restore runs as far as it can.
// The same bytes are read as a set's manifest: whatever reads as one writes
// back byte for byte.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "file_chunker.h"
#include "file_chunker_manifest.h"
#include "rtl/Exception.h"

namespace {

class TFuzzChunker : public file_chunker::TFileChunker {
public:
  TFuzzChunker() : file_chunker::TFileChunker(nullptr) {}
  using TFileChunker::fFindHeaderInfo;
};

// Never freed, so that the exit handler can still remove it.
const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path* folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxfuzz-chunk-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    std::filesystem::create_directories(std::filesystem::path(tmpl) / "out");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(WorkFolder(), ec);
    });
    return new std::filesystem::path(tmpl);
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto manifest = file_chunker::manifest::Parse(text);
      manifest && file_chunker::manifest::Format(*manifest) != text)
    std::abort();
  const std::filesystem::path chunk1 = WorkFolder() / "chunk 1 of 1.tmp";
  const std::filesystem::path out = WorkFolder() / "out";
  {
    std::ofstream f(chunk1, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (int pass = 0; pass < 2; ++pass) {
    TFuzzChunker c;
    c.SetSourcename(Rtl::FromPath(chunk1));
    c.SetDirRestoring(Rtl::FromPath(out));
    try {
      if (pass == 0) {
        if (c.fFindHeaderInfo()) {
          const std::u16string restored = c.RestoredName();
          // Whatever the header says, the file goes straight into the folder.
          if (Rtl::ToPath(restored).parent_path() != out) std::abort();
        }
      } else {
        c.RestoreAllChunks();
      }
    } catch (const Rtl::Exception&) {
    }
  }
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(out, ec)) std::filesystem::remove_all(e.path(), ec);
  return 0;
}
