#pragma once
// Points the system temporary folder (TMPDIR) at a folder of the test's own
// for the lifetime of the object, so that the iterator's cache of extracted
// archives, and its prune, never touch the user's own.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace IteratorTest {

class TTempFolderRedirect {
public:
  explicit TTempFolderRedirect(const std::filesystem::path& folder) {
    if (const char* old = std::getenv("TMPDIR")) fOld = old, fHadOld = true;
    std::filesystem::create_directories(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TTempFolderRedirect() {
    if (fHadOld)
      ::setenv("TMPDIR", fOld.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  TTempFolderRedirect(const TTempFolderRedirect&) = delete;
  TTempFolderRedirect& operator=(const TTempFolderRedirect&) = delete;

private:
  std::string fOld;
  bool fHadOld = false;
};

}  // namespace IteratorTest
