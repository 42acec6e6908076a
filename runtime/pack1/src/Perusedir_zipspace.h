#pragma once
// What a copy in the cache of extracted archives really costs its volume,
// and how much of the volume an extraction may still use. A copy costs whole
// blocks for its data, one block more for its inode, and its name's share of
// its folder, so that empty entries, tiny ones and deep folder chains are
// paid for too.
#include <sys/stat.h>

#include <cstdint>

#include "rtl/String.h"

namespace Perusedir {

struct TVolumeRoom {
  int64_t Block = 4096;  // the volume's allocation unit
  // What may still be used while the reserves stay free; negative when the
  // volume already lacks them.
  int64_t Bytes = 0;
  int64_t Inodes = 0;
};

// The room left on the volume of folder, keeping free the larger of
// byteReserve and a twentieth of its blocks (at most 2 GiB), and the larger of inodeReserve
// and a twentieth of its inodes (a volume that makes inodes as it needs them
// has no inode bound). False, with no room at all, when it cannot be measured.
bool MeasureRoom(const Rtl::String& folder, int64_t byteReserve, int64_t inodeReserve, TVolumeRoom& room);

// Size rounded up to whole blocks.
int64_t WholeBlocks(int64_t bytes, int64_t block);
// A name's entry in its folder, whose blocks grow with its names.
inline int64_t NameCost(size_t nameBytes) { return static_cast<int64_t>((nameBytes + 32 + 7) / 8 * 8); }
// A new file holding size bytes.
inline int64_t FileCost(int64_t size, int64_t block, size_t nameBytes) {
  return WholeBlocks(size, block) + block + NameCost(nameBytes);
}
// A new, empty folder: its inode and its first block of entries.
inline int64_t FolderCost(int64_t block, size_t nameBytes) { return 2 * block + NameCost(nameBytes); }
// A file or folder as it stands on disk.
inline int64_t CostOnDisk(const struct stat& st, int64_t block) {
  return static_cast<int64_t>(st.st_blocks) * 512 + block;
}

}  // namespace Perusedir
