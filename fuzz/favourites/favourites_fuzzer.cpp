// Feeds arbitrary bytes to ReadFavourites as the favourites file (and so to
// the folder listings' reader), then runs the passes over whatever was read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MyFileHandling.h"
#include "rtl/Exception.h"

namespace {

const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxfuzz-favourites-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    return std::filesystem::path(tmpl);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = WorkFolder() / "favourite files.txt";
  {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  MyFileHandling::TFileAndDirIterator it(nullptr);
  it.SetFavourites(Rtl::FromPath(file));
  try {
    it.ReadFavourites();
  } catch (const Rtl::Exception&) {
    // "Cannot read: " is the expected answer to damage.
  }
  // Whatever was read must be safe to use.
  it.BuildDetailedList();
  it.FoundMatch(u"a.txt");
  it.ProcessAllFilesFound();
  for (int32_t i = -1; i <= it.DirCount(); ++i) it.FreeAFolderFul(i);
  return 0;
}
