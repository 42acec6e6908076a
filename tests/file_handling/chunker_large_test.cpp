// Sets of files larger than 32-bit counts can describe.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "MessageBoxRecorder.h"
#include "chunker_test_support.h"
#include "rtl/Files.h"
#include "rtl/MessageBox.h"

namespace {

using ChunkerTest::PatternBytes;
using QxTest::MessageBoxRecorder;
using QxTest::TempDir;

// Opens without creating or truncating, so the file must exist already and keeps its length and
// its holes.
void WriteAt(const std::string& file, int64_t offset, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// Gives an empty string on a failed open or a short read, which then differs from whatever bytes
// the caller expects.
std::string ReadAt(const std::string& file, int64_t offset, size_t size) {
  std::string bytes(size, '\0');
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0 || ::pread(fd, bytes.data(), size, offset) != static_cast<ssize_t>(size)) bytes.clear();
  if (fd >= 0) ::close(fd);
  return bytes;
}

// Sums the space really taken, not the lengths: st_blocks counts units of 512 bytes, and holes
// take none.
int64_t AllocatedBytes(const std::filesystem::path& folder) {
  int64_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat st{};
    if (::stat(entry.path().c_str(), &st) == 0) total += int64_t{st.st_blocks} * 512;
  }
  return total;
}

// A sparse source of 2^32 + 3 MiB with data only at the start, across the
// 2^31 and 2^32 marks and at its very end: the chunks and the restored file
// stay sparse, so this writes little whatever its size.
TEST(ChunkerLarge, SetOfMoreThanFourGigabytesRoundTrips) {
  TempDir dir;
  const std::string source = Rtl::ToUtf8(dir.Write("big.bin", ""));
  constexpr int64_t size = (int64_t{1} << 32) + (3 << 20);
  ASSERT_EQ(::truncate(source.c_str(), size), 0);
  const struct {
    int64_t at;
    std::string bytes;
  } written[] = {{0, PatternBytes(100, 1)},
                 {(int64_t{1} << 31) - 50, PatternBytes(100, 2)},
                 {(int64_t{1} << 32) - 7, PatternBytes(20, 3)},
                 {size - 1000, PatternBytes(1000, 4)}};
  // The second piece lies 50 bytes either side of 2^31, the third 7 before and 13 after 2^32, and
  // the last ends on the file's final byte.
  for (const auto& w : written) WriteAt(source, w.at, w.bytes);
  const Rtl::String sets = dir.Path() + u"set", out = dir.Path() + u"out";
  ASSERT_TRUE(Rtl::ForceDirectories(sets) && Rtl::ForceDirectories(out));
  if (Rtl::DiskFree(sets) < (int64_t{1} << 30)) GTEST_SKIP() << "less than 1 GiB free beside the test's folder";

  file_chunker::TFileChunker writer(nullptr);
  writer.SetSourcename(Rtl::FromUtf8(source));
  writer.SetChunkSize(1 << 30);
  writer.SetDirCreating(sets);
  // Four chunks of 2^30 bytes hold a little less than 2^32 bytes of data, as their own fields take
  // room too; the fifth takes the rest.
  ASSERT_EQ(writer.MakeChunkFiles(), 5);
  // 64 MiB against more than 4 GiB of length: the limit fails as soon as holes are written out as
  // zeros.
  EXPECT_LT(AllocatedBytes(Rtl::ToPath(sets)), int64_t{64} << 20);

  file_chunker::TFileChunker restorer(nullptr);
  restorer.SetSourcename(sets + u"/chunk 1 of 5.tmp");
  restorer.SetDirRestoring(out);
  ASSERT_TRUE(restorer.RestoreAllChunks()) << Rtl::ToUtf8(restorer.RestoreProblem());
  EXPECT_TRUE(restorer.SetMembershipChecked());
  const std::string restored = Rtl::ToUtf8(out + u"/big.bin");
  struct stat st{};
  ASSERT_EQ(::stat(restored.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, size);
  EXPECT_LT(int64_t{st.st_blocks} * 512, int64_t{64} << 20);
  for (const auto& w : written) EXPECT_EQ(ReadAt(restored, w.at, w.bytes.size()), w.bytes) << w.at;
  // The mark at 3 GiB lies in a hole of the source, so it must read as zeros.
  EXPECT_EQ(ReadAt(restored, int64_t{3} << 30, 4096), std::string(4096, '\0'));
}

}  // namespace
