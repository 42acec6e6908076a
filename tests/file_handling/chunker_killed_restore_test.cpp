// A restore over an existing file whose process is killed half-way: the
// earlier file is untouched, byte for byte, and so is the chunk set, so the
// restore can simply run again; that run clears what the killed one left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "MessageBoxRecorder.h"
#include "TempDir.h"
#include "file_chunker.h"

namespace {

using QxTest::ReadAll;
using QxTest::TempDir;

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 2654435761u) >> 24);
  return s;
}

class KilledRestore : public testing::Test {
protected:
  void SetUp() override {
    {
      file_chunker::TFileChunker maker(nullptr);
      maker.SetSourcename(dir.Write("src/big.bin", data));
      maker.SetChunkSize(100000);
      dir.Write("set/.keep", "");
      maker.SetDirCreating(dir.Path() + u"set");
      ASSERT_EQ(maker.MakeChunkFiles(), 4);
    }
    target = dir.Write("restored/big.bin", earlier);
    for (int i = 1; i <= 4; ++i) chunks.push_back(ReadAll(Chunk(i)));
  }
  Rtl::String Chunk(int i) const { return dir.Path() + u"set/chunk " + Rtl::IntToStr(i) + u" of 4.tmp"; }
  // Restores the set over the earlier file, answering OK to the question;
  // killAfter > 0 kills the process once that chunk has been restored.
  void Restore(int32_t killAfter) {
    const QxTest::MessageBoxRecorder yes({}, Rtl::TModalResult::mrOk);
    file_chunker::TFileChunker c(nullptr);
    c.SetSourcename(Chunk(1));
    c.SetDirRestoring(dir.Path() + u"restored");
    c.SetDeleteAfterRestore(deleteAfter);
    c.OnRestoreOne = [killAfter](const Rtl::String&, int32_t number, int32_t) {
      if (number == killAfter) ::kill(::getpid(), SIGKILL);
    };
    restored = c.RestoreAllChunks();
  }
  // Runs Restore(killAfter) in a child process that is killed half-way.
  void RestoreAndGetKilled(int32_t killAfter) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Restore(killAfter);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the restore was not killed half-way";
  }

  TempDir dir;
  const std::string data = Pattern(350000);
  const std::string earlier = Pattern(120000).substr(1000) + "the earlier file";
  Rtl::String target;
  std::vector<std::string> chunks;
  bool restored = false;
  bool deleteAfter = true;
};

// Names in the folder of the restored file.
std::set<std::string> NamesIn(const Rtl::String& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Rtl::ToPath(folder)))
    names.insert(e.path().filename().string());
  return names;
}

TEST_F(KilledRestore, TheEarlierFileSurvivesUntouched) {
  RestoreAndGetKilled(2);
  EXPECT_TRUE(ReadAll(target) == earlier) << "the earlier file was changed";
  // Chunks are deleted only once the restored file is whole; those not reached are there.
  for (int i = 3; i <= 4; ++i) EXPECT_TRUE(ReadAll(Chunk(i)) == chunks[static_cast<size_t>(i - 1)]) << "chunk " << i;
}

// Running the restore again replaces the earlier file, keeps it as the
// backup, and removes the half-joined file the killed run left.
TEST_F(KilledRestore, RunningItAgainKeepsTheEarlierFileAndClearsTheLeftover) {
  deleteAfter = false;  // so that the set is whole for the second run
  RestoreAndGetKilled(2);
  ASSERT_EQ(NamesIn(dir.Path() + u"restored").size(), 2u) << "the killed run left no half-joined file";
  Restore(0);
  EXPECT_TRUE(restored);
  EXPECT_TRUE(ReadAll(target) == data);
  EXPECT_TRUE(ReadAll(target + u".bak") == earlier) << "the backup does not hold the earlier file";
  EXPECT_EQ(NamesIn(dir.Path() + u"restored"), (std::set<std::string>{"big.bin", "big.bin.bak"}));
}

}  // namespace
