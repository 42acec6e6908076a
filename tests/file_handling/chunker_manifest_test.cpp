// The manifest beside a set's chunk 1 ties the chunks and the joined data to
// the set; restores name the chunk and the reason when anything is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Bare_assemb.h"
#include "MessageBoxRecorder.h"
#include "chunker_test_support.h"
#include "file_chunker_files.h"
#include "file_chunker_manifest.h"
#include "rtl/Files.h"
#include "rtl/Masks.h"
#include "rtl/Paths.h"

namespace {

using ChunkerTest::FlipByte;
using ChunkerTest::PatternBytes;
using QxTest::MessageBoxRecorder;
using ChunkerTest::TProbeChunker;
using QxTest::ReadAll;
using QxTest::TempDir;
using Rtl::TModalResult;
namespace fs = std::filesystem;

// Splits a fixed pattern into chunk files in a temporary folder, harms the set in one chosen way,
// and checks what a restore then reports and leaves on disk. MakeSet writes a set, Chunk and
// Manifest give the paths to harm, and Restore joins the set into out/ and hands back the problem
// text and whether membership was checked. The set must be made before it is harmed, and harmed
// before Restore runs. Sets made in different folders share the source path src/doc.bin, so their
// chunks agree in number and size and differ only by content.
class ChunkerManifest : public ::testing::Test {
protected:
  // Splits data (saved as src/doc.bin) into folder by 100,000 bytes.
  int MakeSet(const std::string& folder, const std::string& data) {
    // Answers OK if the writer asks about replacing files, as some tests make set "a" again over
    // the one already there.
    MessageBoxRecorder replace({TModalResult::mrOk});
    file_chunker::TFileChunker writer(nullptr);
    writer.SetSourcename(dir_.Write("src/doc.bin", data));
    writer.SetChunkSize(100000);
    writer.SetDirCreating(dir_.Path() + Rtl::FromUtf8(folder));
    fs::create_directories(Rtl::ToPath(dir_.Path() + Rtl::FromUtf8(folder)));
    return writer.MakeChunkFiles();
  }
  Rtl::String Chunk(const std::string& folder, int k, int n = 4) const {
    return dir_.Path() + Rtl::FromUtf8(folder + "/chunk " + std::to_string(k) + " of " + std::to_string(n) + ".tmp");
  }
  Rtl::String Manifest(const std::string& folder, int n = 4) const {
    return dir_.Path() + Rtl::FromUtf8(folder + "/manifest of " + std::to_string(n) + " chunks.qxset");
  }
  // Restores the set in folder into out/; false with the restorer's problem.
  bool Restore(const std::string& folder, Rtl::String& problem, bool& checked) {
    // Emptied first, so what a test finds in out/ comes from this restore alone.
    fs::remove_all(Rtl::ToPath(dir_.Path() + u"out"));
    fs::create_directories(Rtl::ToPath(dir_.Path() + u"out"));
    TProbeChunker c;
    c.SetSourcename(Chunk(folder, 1));
    c.SetDirRestoring(dir_.Path() + u"out");
    const bool ok = c.RestoreAllChunks();
    // Both results are overwritten on success too, so a problem left by an earlier call does not
    // linger.
    problem = c.RestoreProblem();
    checked = c.SetMembershipChecked();
    return ok;
  }
  Rtl::String Restored() const { return dir_.Path() + u"out/doc.bin"; }
  // Bytes of the source name in chunk 1's header.
  int64_t NameLength() const { return static_cast<int64_t>(Rtl::ToUtf8(dir_.Path() + u"src/doc.bin").size()); }

  TempDir dir_;
  // At 100,000 bytes a chunk this gives three full chunks and a fourth of about half that size,
  // hence the default count of 4 in the path helpers.
  const std::string data_ = PatternBytes(350000);
};

TEST_F(ChunkerManifest, IsWrittenBesideChunkOneUnderANameNoChunkMaskMatches) {
  ASSERT_EQ(MakeSet("a", data_), 4);
  const std::string text = ReadAll(Manifest("a"));
  const std::optional<file_chunker::manifest::TManifest> m = file_chunker::manifest::Parse(text);
  ASSERT_TRUE(m.has_value()) << text;
  // The first line is 23 characters and its newline.
  EXPECT_EQ(text.substr(0, 24), "qx chunk set manifest 1\n");
  EXPECT_EQ(m->Chunks, 4);
  EXPECT_EQ(m->DataSize, 350000);
  ASSERT_EQ(m->ChunkFiles.size(), 4u);
  for (int k = 1; k <= 4; ++k) {
    const std::string chunk = ReadAll(Chunk("a", k));
    EXPECT_EQ(m->ChunkFiles[static_cast<size_t>(k - 1)].Size, static_cast<int64_t>(chunk.size()));
    // The listed checksum leaves out the chunk file's last four bytes.
    EXPECT_EQ(m->ChunkFiles[static_cast<size_t>(k - 1)].Crc,
              Bare_assemb::My4Checksum(chunk.data(), static_cast<int64_t>(chunk.size()) - 4));
  }
  const Rtl::String name = Rtl::ExtractFileName(Manifest("a"));
  EXPECT_FALSE(file_chunker::files::IsChunkFileName(name));
  for (const char16_t* mask : {u"chunk * of *.tmp", u"chunk*", u"*.tmp"})
    EXPECT_FALSE(Rtl::MatchesMask(name, mask)) << Rtl::ToUtf8(mask);
  // Every byte is sealed.
  std::string damaged = text;
  // Byte 30 lies past the 24 bytes of the first line, so the version still reads correctly and the
  // refusal has to come from the rest.
  damaged[30] ^= 1;
  EXPECT_FALSE(file_chunker::manifest::Parse(damaged).has_value());
}

TEST_F(ChunkerManifest, AChunkOfAnotherSetIsRefusedByName) {
  // The same file with one byte changed at 250,000, split into another folder.
  std::string changed = data_;
  // Offset 250,000 falls in chunk 3, as each chunk holds a little under 100,000 bytes of data.
  changed[250000] ^= 0x55;
  ASSERT_EQ(MakeSet("a", data_), 4);
  ASSERT_EQ(MakeSet("b", changed), 4);
  // The copied chunk is whole and has the right number and size, so only the manifest can tell
  // that it is foreign.
  fs::copy_file(Rtl::ToPath(Chunk("a", 3)), Rtl::ToPath(Chunk("b", 3)), fs::copy_options::overwrite_existing);
  Rtl::String problem;
  bool checked = true;
  EXPECT_FALSE(Restore("b", problem, checked));
  EXPECT_EQ(problem, Chunk("b", 3) + u": not a chunk of this set (differs from the set's manifest)");
  EXPECT_FALSE(fs::exists(Rtl::ToPath(Restored())));
  // Without the manifest the set restores as it always did, unchecked.
  fs::remove(Rtl::ToPath(Manifest("b")));
  EXPECT_TRUE(Restore("b", problem, checked));
  EXPECT_FALSE(checked);
  EXPECT_TRUE(problem.empty());
}

// Offsets behind the name are counted from NameLength(), because the header holds the full source
// path and the temporary folder's length can vary.
TEST_F(ChunkerManifest, AFlippedHeaderByteIsRefusedBeforeAnythingIsWritten) {
  // The name, the attributes and the date: each would change the result.
  for (int64_t at : {int64_t{3}, NameLength() + 1 + 7, NameLength() + 1 + 12}) {
    SCOPED_TRACE(at);
    // Made afresh on each pass, so that just one byte is wrong at a time.
    ASSERT_EQ(MakeSet("a", data_), 4);
    FlipByte(Chunk("a", 1), at);
    Rtl::String problem;
    bool checked = true;
    EXPECT_FALSE(Restore("a", problem, checked));
    EXPECT_EQ(problem, Chunk("a", 1) + u": header damaged: it differs from the set's manifest");
    EXPECT_TRUE(fs::is_empty(Rtl::ToPath(dir_.Path() + u"out")));
  }
}

TEST_F(ChunkerManifest, JoinedDataThatDiffersFromTheDigestReplacesNothing) {
  ASSERT_EQ(MakeSet("a", data_), 4);
  // A manifest that agrees with every chunk but names other data.
  auto m = file_chunker::manifest::Parse(ReadAll(Manifest("a")));
  ASSERT_TRUE(m.has_value());
  // Swapping in another digit always changes the digest yet keeps it well formed.
  m->DataSha256[0] = m->DataSha256[0] == '0' ? '1' : '0';
  // Format seals the altered text again, so Parse accepts it and the restore gets as far as the
  // digest. The temporary stream closes at the end of this statement, before Restore reads the
  // file.
  std::ofstream(Rtl::ToPath(Manifest("a")), std::ios::binary | std::ios::trunc) << file_chunker::manifest::Format(*m);
  Rtl::String problem;
  bool checked = true;
  EXPECT_FALSE(Restore("a", problem, checked));
  EXPECT_EQ(problem, Restored() + u": the joined data differs from the set's digest; nothing replaced");
  EXPECT_TRUE(fs::is_empty(Rtl::ToPath(dir_.Path() + u"out")));
  // The sound set is checked.
  ASSERT_EQ(MakeSet("a", data_), 4);
  EXPECT_TRUE(Restore("a", problem, checked));
  EXPECT_TRUE(checked);
  EXPECT_TRUE(ReadAll(Restored()) == data_);
}

TEST_F(ChunkerManifest, EveryFailureNamesTheChunkAndWhy) {
  // The harm and the expected text are functions because they must run inside the loop, once the
  // set exists.
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::function<Rtl::String()> expected;
  };
  const Case cases[] = {
      {"damaged data", [&] { FlipByte(Chunk("a", 2), 5000); },
       [&] { return Chunk("a", 2) + u": checksum does not match the data (damaged)"; }},
      {"cut short", [&] { fs::resize_file(Rtl::ToPath(Chunk("a", 4)), 20000); },
       [&] { return Chunk("a", 4) + u": wrong size for its place in the set (cut short, or of another set)"; }},
      {"misplaced",
       [&] {
         // Chunks 2 and 3 are both full-sized, so the size check passes and the chunk number gives
         // the swap away.
         fs::copy_file(Rtl::ToPath(Chunk("a", 3)), Rtl::ToPath(Chunk("a", 2)), fs::copy_options::overwrite_existing);
       },
       [&] { return Chunk("a", 2) + u": holds another chunk number (misplaced or of another set)"; }},
      {"damaged manifest", [&] { FlipByte(Manifest("a"), 40); },
       [&] { return Manifest("a") + u": manifest damaged or of an unknown version"; }},
      {"not chunk 1",
       [&] {
         // Only chunk 1 carries the set header, so chunk 2 under its name has none to read.
         fs::copy_file(Rtl::ToPath(Chunk("a", 2)), Rtl::ToPath(Chunk("a", 1)), fs::copy_options::overwrite_existing);
       },
       [&] { return Chunk("a", 1) + u": not a chunk file (no chunk set header)"; }},
      {"count differs from the name", [&] { FlipByte(Chunk("a", 1), NameLength() + 20); },
       [&] { return Chunk("a", 1) + u": header damaged: its chunk count differs from the file name's"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the harm done by the previous case, including a spoiled manifest.
    fs::remove_all(Rtl::ToPath(dir_.Path() + u"a"));
    ASSERT_EQ(MakeSet("a", data_), 4);
    c.spoil();
    Rtl::String problem;
    bool checked = true;
    // Created after MakeSet, so it records only the boxes the restore shows.
    MessageBoxRecorder boxes;
    EXPECT_FALSE(Restore("a", problem, checked));
    EXPECT_EQ(problem, c.expected());
    EXPECT_TRUE(boxes.requests.empty()) << "asked for a disk with chunk 1 there";
  }
}

}  // namespace
