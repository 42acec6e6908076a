// Recovery chunks made in a folder from the chunk files (for larger sets in
// passes while the later chunks are written) and made on disks the host
// changes as the chunks stream by are one code: the same parity, byte for
// byte. A chunk changed before it was read back is named, and Stop ends the
// writing of the recovery chunks leaving none.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "MessageBoxRecorder.h"
#include "RowName.h"
#include "TempDir.h"
#include "chunker_test_support.h"
#include "file_chunker.h"
#include "file_chunker_manifest.h"
#include "file_chunker_recovery.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"

namespace {

using ChunkerTest::FileNames;
using QxTest::ReadAll;
using QxTest::TempDir;
namespace fs = std::filesystem;
namespace recovery = file_chunker::recovery;

struct Shape {
  const char* name;
  int32_t chunkSize;
  int32_t chunks;
  int32_t recovery;
  // Chunks whose data are zeros, and a stretch of zeros in every chunk:
  // stripes whose parity is zero in one pass and not in another.
  bool sparse;
};

class RecoveryForms : public testing::TestWithParam<Shape> {
protected:
  void SetUp() override {
    const Shape& s = GetParam();
    // The last chunk shorter; chunk 1 also holds the header.
    const size_t room = static_cast<size_t>(s.chunkSize) - 8;
    data_ = ChunkerTest::PatternBytes(room * static_cast<size_t>(s.chunks - 1) + room / 3, 11);
    if (s.sparse)
      for (size_t at = 0; at < data_.size(); at += room) {
        const size_t chunk = at / room;
        const size_t from = chunk % 3 == 1 ? 0 : room / 4, to = chunk % 3 == 1 ? room : room / 2;
        for (size_t i = at + from; i < std::min(at + to, data_.size()); ++i) data_[i] = 0;
      }
    source_ = dir_.Write("src/doc.bin", data_);
  }
  Rtl::String Folder(const std::string& name) const { return dir_.Path() + Rtl::FromUtf8(name); }
  Rtl::String ChunkName(const std::string& folder, int k) const {
    return Folder(folder) +
           Rtl::FromUtf8("/chunk " + std::to_string(k) + " of " + std::to_string(GetParam().chunks) + ".tmp");
  }
  void Prepare(file_chunker::TFileChunker& w, const std::string& folder) {
    w.SetSourcename(source_);
    w.SetChunkSize(GetParam().chunkSize);
    w.SetRecoveryChunks(GetParam().recovery);
    fs::create_directories(Rtl::ToPath(Folder(folder)));
    w.SetDirCreating(Folder(folder));
  }
  // A recovery chunk but its header, which holds the set's identifier, and
  // its checksum, which covers it.
  std::string Parity(const std::string& folder, int32_t index) const {
    const std::string whole =
        ReadAll(recovery::RecoveryName(Folder(folder), index, GetParam().recovery, GetParam().chunks));
    if (whole.size() < recovery::HeaderSize + recovery::TrailerSize) return {};
    return whole.substr(recovery::HeaderSize, whole.size() - recovery::HeaderSize - recovery::TrailerSize);
  }
  bool NoRecoveryFileIn(const std::string& folder) const {
    for (const std::string& name : FileNames(Rtl::ToPath(Folder(folder))))
      if (name.starts_with("recovery") || name.find(".~") != std::string::npos) return false;
    return true;
  }
  size_t ListedRecoveryChunks(const std::string& folder) const {
    const auto m =
        file_chunker::manifest::Parse(ReadAll(file_chunker::manifest::ManifestName(Folder(folder), GetParam().chunks)));
    return m ? m->RecoveryFiles.size() : 99;
  }

  TempDir dir_;
  std::string data_;
  Rtl::String source_;
};

TEST_P(RecoveryForms, FromTheChunkFilesAsStreamedAndEitherRebuilds) {
  const Shape& s = GetParam();
  file_chunker::TFileChunker inFolder(nullptr);
  Prepare(inFolder, "folder");
  ASSERT_EQ(inFolder.MakeChunkFiles(), s.chunks);
  file_chunker::TFileChunker streamed(nullptr);
  Prepare(streamed, "disks");
  streamed.SetWaitForNewDisk(true);
  streamed.OnNewDiskNeeded = [](int32_t) {};
  ASSERT_EQ(streamed.MakeChunkFiles(), s.chunks);
  for (int32_t r = 0; r < s.recovery; ++r) {
    const std::string parity = Parity("folder", r);
    EXPECT_EQ(parity.size(), static_cast<size_t>(s.chunkSize)) << "recovery chunk " << r + 1;
    EXPECT_TRUE(parity == Parity("disks", r)) << "recovery chunk " << r + 1;
  }
  // As many chunks lost as there are recovery chunks: the first, the last
  // and some between.
  for (int32_t i = 0; i < s.recovery; ++i) {
    const int32_t k = i == 0 ? 1 : i == 1 ? s.chunks : 1 + i * (s.chunks - 1) / s.recovery;
    fs::remove(Rtl::ToPath(ChunkName("folder", k)));
  }
  fs::create_directories(Rtl::ToPath(Folder("out")));
  file_chunker::TFileChunker restorer(nullptr);
  restorer.SetSourcename(ChunkName("folder", 2));
  restorer.SetDirRestoring(Folder("out"));
  const QxTest::MessageBoxRecorder boxes;
  ASSERT_TRUE(restorer.RestoreAllChunks()) << Rtl::ToUtf8(restorer.RestoreProblem());
  EXPECT_EQ(restorer.RebuiltChunks().size(), static_cast<size_t>(s.recovery));
  EXPECT_TRUE(ReadAll(Folder("out/doc.bin")) == data_);
}

// Changed after it was written and before its parity was taken: the set
// stands without recovery chunks, and the error names the chunk.
TEST_P(RecoveryForms, AChunkChangedBeforeItIsReadBackIsNamed) {
  file_chunker::TFileChunker w(nullptr);
  Prepare(w, "set");
  w.OnChunkMade = [&](const Rtl::String& name, int32_t number, int32_t) {
    if (number == 2) ChunkerTest::FlipByte(name, static_cast<int64_t>(fs::file_size(Rtl::ToPath(name))) - 7);
  };
  try {
    w.MakeChunkFiles();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::EReadError& e) {
    EXPECT_EQ(Rtl::ToUtf8(e.Message()),
              Rtl::ToUtf8(ChunkName("set", 2)) + ": changed before its recovery chunks were made");
  }
  EXPECT_TRUE(NoRecoveryFileIn("set"));
  EXPECT_EQ(ListedRecoveryChunks("set"), 0u);
}

TEST_P(RecoveryForms, StopAfterTheLastChunkLeavesTheSetWithoutRecoveryChunks) {
  file_chunker::TFileChunker w(nullptr);
  Prepare(w, "set");
  w.OnChunkMade = [&](const Rtl::String&, int32_t number, int32_t outOf) {
    if (number == outOf) w.Stop();
  };
  try {
    w.MakeChunkFiles();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::Exception& e) {
    EXPECT_EQ(Rtl::ToUtf8(e.Message()), "Copy failure");
  }
  EXPECT_EQ(Rtl::ToUtf8(w.WriteProblem()), Rtl::ToUtf8(Folder("set")) + ": stopped before recovery chunk 1");
  EXPECT_TRUE(NoRecoveryFileIn("set"));
  EXPECT_EQ(ListedRecoveryChunks("set"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RecoveryForms,
                         testing::Values(Shape{"few chunks made after them", 3000, 5, 2, false},
                                         Shape{"many chunks in passes", 1000, 61, 6, false},
                                         Shape{"sparse stripes in passes", 200000, 24, 3, true}),
                         QxTest::RowName());

}  // namespace
