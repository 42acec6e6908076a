#pragma once
// A small tmpfs mounted for one test and always unmounted; mounting needs
// root, so a test checks Mounted() and skips with Why() otherwise.
#include <sys/mount.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace QxTest {

class SmallVolume {
public:
  SmallVolume(const std::filesystem::path& point, const char* size) : point_(point) {
    std::filesystem::create_directories(point_);
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", point_.c_str(), "tmpfs", 0, options.c_str()) == 0)
      mounted_ = true;
    else
      why_ = std::strerror(errno);
  }
  ~SmallVolume() {
    if (mounted_) ::umount2(point_.c_str(), MNT_DETACH);
  }
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

  // Fills the volume with one file until about `leave` bytes are free.
  void FillLeaving(int64_t leave) const {
    const auto free = static_cast<int64_t>(std::filesystem::space(point_).available);
    if (free > leave) Write(Filler(), free - leave);
  }
  std::filesystem::path Filler() const { return point_ / "filler.bin"; }

private:
  static void Write(const std::filesystem::path& file, int64_t bytes) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return;
    const std::string block(4096, 'f');
    for (int64_t left = bytes; left > 0; left -= 4096)
      std::fwrite(block.data(), 1, static_cast<size_t>(std::min<int64_t>(left, 4096)), f);
    std::fclose(f);
  }
  std::filesystem::path point_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace QxTest
