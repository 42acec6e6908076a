#include "Perusedir_zipspace.h"

#include <sys/statvfs.h>

#include <algorithm>

namespace Perusedir {

namespace {
// A twentieth of a large disk is more than any walk's copies need to leave
// free; beyond this a nearly full disk would refuse every archive.
constexpr int64_t kMostVolumeShareKept = int64_t{2} << 30;
}  // namespace

bool MeasureRoom(const Rtl::String& folder, int64_t byteReserve, int64_t inodeReserve, TVolumeRoom& room) {
  room = TVolumeRoom{};
  struct statvfs vfs{};
  if (::statvfs(Rtl::ToUtf8(folder).c_str(), &vfs) != 0) return false;
  const int64_t unit = static_cast<int64_t>(vfs.f_frsize);
  if (unit > 0) room.Block = unit;
  const int64_t volume = static_cast<int64_t>(vfs.f_blocks) * unit;
  room.Bytes =
      static_cast<int64_t>(vfs.f_bavail) * unit - std::max(byteReserve, std::min(volume / 20, kMostVolumeShareKept));
  const auto inodes = static_cast<int64_t>(vfs.f_files);
  room.Inodes = inodes == 0 ? INT64_MAX : static_cast<int64_t>(vfs.f_favail) - std::max(inodeReserve, inodes / 20);
  return true;
}

int64_t WholeBlocks(int64_t bytes, int64_t block) {
  if (bytes <= 0) return 0;
  return (bytes / block + (bytes % block != 0 ? 1 : 0)) * block;
}

}  // namespace Perusedir
