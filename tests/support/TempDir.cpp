/*
 * Makes a uniquely named folder, builds and fills paths below it, and deletes the whole tree when
 * the object goes.
 */
#include "TempDir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace QxTest {

TempDir::TempDir() {
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/qxtest-XXXXXX";
  // mkdtemp replaces the X's in place, so tmpl holds the real folder name afterwards.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = Rtl::FromUtf8(tmpl) + u"/";
}

// Filesystem errors go to ec rather than being thrown from the destructor. A folder gets its
// permissions before the increment that descends into it.
TempDir::~TempDir() {
  std::error_code ec;
  // Make read-only entries removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(
           Rtl::ToPath(path_), std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Changing permissions follows links, which would alter targets outside the folder.
    if (!it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ec);
  }
  std::filesystem::remove_all(Rtl::ToPath(path_), ec);
}

Rtl::String TempDir::File(const std::string& relative) const { return path_ + Rtl::FromUtf8(relative); }

Rtl::String TempDir::Write(const std::string& relative, const std::string& bytes) const {
  Rtl::String name = File(relative);
  auto p = Rtl::ToPath(name);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return name;
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const Rtl::String& fileName) {
  std::ifstream in(Rtl::ToPath(fileName), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace QxTest
