// Feeds arbitrary bytes to the walker as a zip archive in a folder it lists:
// the archive's entries are extracted within a small budget into a cache of
// the fuzzer's own, which must hold nothing outside its folder afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Perusedir.h"
#include "rtl/Exception.h"

namespace {

namespace fs = std::filesystem;

const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    std::string tmpl = (fs::temp_directory_path() / "qxfuzz-zip-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    fs::create_directories(fs::path(tmpl) / "head");
    return fs::path(tmpl);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path head = WorkFolder() / "head";
  const fs::path cache = WorkFolder() / "cache";
  {
    std::ofstream f(head / "in.zip", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    Perusedir::TPeruseDir walker(u"*.*", u"*.*", u"*.*", u"", u"", true, false, false, true);
    walker.ZipCacheFolder = Rtl::FromPath(cache);
    walker.ZipExtractionBudget = 1 << 20;
    walker.OnZipProblem = [](Perusedir::TPeruseDir* w) {
      if (w->LastZipProblem.Reason.empty()) std::abort();
    };
    Perusedir::TFolderful listing(Rtl::FromPath(head));
    try {
      listing.FillList(&walker);
    } catch (const Rtl::Exception&) {
    }
    if (walker.ZipExtractedBytes > walker.ZipExtractionBudget) std::abort();
    for (int32_t j = 0; j < listing.fGetTotalFiles(); ++j) {
      // Every copy lies inside the cache.
      const fs::path copy = Rtl::ToPath(listing.fGetAFullname(j));
      if (copy.lexically_normal().string().rfind(cache.string() + "/", 0) != 0) std::abort();
      (void)listing.fGetAShownName(j);
    }
  }
  // Nothing was written beside the archive.
  for (const auto& e : fs::directory_iterator(head))
    if (e.path().filename() != "in.zip") std::abort();
  fs::remove_all(cache);
  return 0;
}
