#pragma once
// A large ext4 volume for one test that costs the machine almost nothing: a
// sparse image, mounted through a loop device, whose space is taken by a
// preallocated file (no data written) until `leave` bytes are free. Needs
// root and mkfs.ext4; a test checks Mounted() and skips with Why() otherwise.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace QxTest {

class LoopVolume {
public:
  LoopVolume(const std::filesystem::path& folder, int64_t size, int64_t leave)
      : image_(folder / "volume.img"), point_(folder / "volume") {
    std::filesystem::create_directories(point_);
    if (::geteuid() != 0) {
      why_ = "not running as root";
      return;
    }
    if (::truncate(image_.c_str(), 0) != 0 && ::close(::open(image_.c_str(), O_CREAT | O_WRONLY, 0600)) != 0) {
      why_ = "cannot make the image";
      return;
    }
    if (::truncate(image_.c_str(), size) != 0) {
      why_ = "cannot size the image";
      return;
    }
    // Few inodes and no journal keep the image's written part small.
    if (!Run("mkfs.ext4 -q -F -m 0 -N 4096 -O ^has_journal -E lazy_itable_init=1,nodiscard '" + image_.string() +
             "'") ||
        !Run("mount -o loop,noinit_itable '" + image_.string() + "' '" + point_.string() + "'")) {
      why_ = "mkfs.ext4 or mount -o loop failed";
      return;
    }
    mounted_ = true;
    struct statvfs vfs{};
    if (::statvfs(point_.c_str(), &vfs) != 0) return;
    const auto free = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
    const int fd = ::open((point_ / "filler").c_str(), O_CREAT | O_WRONLY, 0600);
    if (fd >= 0 && free > leave) ::posix_fallocate(fd, 0, free - leave);
    if (fd >= 0) ::close(fd);
  }
  ~LoopVolume() {
    if (mounted_) Run("umount -l '" + point_.string() + "'");
    std::error_code ec;
    std::filesystem::remove(image_, ec);
  }
  LoopVolume(const LoopVolume&) = delete;
  LoopVolume& operator=(const LoopVolume&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::filesystem::path& Point() const { return point_; }

private:
  static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
  std::filesystem::path image_, point_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace QxTest
