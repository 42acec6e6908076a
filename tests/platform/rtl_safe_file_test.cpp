/*
 * Exercises TSafeFile against real files in a temporary folder: what is written reaches the target
 * only through Commit, and an object destroyed without it leaves the old content. Directory counts
 * show that no helper file stays behind in either case. The remaining tests cover targets that are
 * links, lie in a missing folder, or are no regular files, where the constructor itself throws.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "rtl/Exception.h"
#include "rtl/SafeFile.h"

using namespace Rtl;

namespace {

size_t EntriesIn(const String& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(ToPath(folder))) ++n;
  return n;
}

}  // namespace

TEST(SafeFile, TargetAppearsOnlyOnCommit) {
  QxTest::TempDir dir;
  const String target = dir.Write("out.txt", "old");
  {
    TSafeFile f(target);
    // The length counts bytes without the terminating zero: "new text" is 8.
    f.Write("new text", 8);
    EXPECT_EQ(QxTest::ReadAll(target), "old");
    f.Commit();
  }
  EXPECT_EQ(QxTest::ReadAll(target), "new text");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(SafeFile, AbandonedWriteLeavesTheTargetAndNoSibling) {
  QxTest::TempDir dir;
  const String target = dir.Write("out.txt", "old");
  {
    TSafeFile f(target);
    // The closing brace destroys the object without a Commit, which is what abandons the write.
    f.Write("half", 4);
  }
  EXPECT_EQ(QxTest::ReadAll(target), "old");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(SafeFile, ALinkAtTheTargetIsReplacedNotFollowed) {
  QxTest::TempDir dir;
  const String victim = dir.Write("victim.txt", "keep");
  const String target = dir.File("out.txt");
  ASSERT_EQ(::symlink(ToUtf8(victim).c_str(), ToUtf8(target).c_str()), 0);
  TSafeFile f(target);
  f.Write("data", 4);
  f.Commit();
  struct stat st{};
  // lstat examines the link itself. stat would follow it and report a regular file even if the
  // link were still in place.
  ASSERT_EQ(::lstat(ToUtf8(target).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(QxTest::ReadAll(victim), "keep");
  EXPECT_EQ(QxTest::ReadAll(target), "data");
}

TEST(SafeFile, NoSiblingRaisesNamingTheTarget) {
  QxTest::TempDir dir;
  try {
    TSafeFile f(dir.File("missing-folder/out.txt"));
    // Reached only if the constructor did not throw.
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(u"out.txt"), String::npos);
  }
}

TEST(SafeFile, ADeviceOrFolderAtTheTargetIsRefused) {
  QxTest::TempDir dir;
  ASSERT_EQ(::mkfifo(ToUtf8(dir.File("fifo")).c_str(), 0600), 0);
  for (const String& target : {String(u"/dev/null"), dir.File("fifo"), dir.Path() + u"."}) {
    EXPECT_THROW(TSafeFile{target}, EFCreateError) << ToUtf8(target);
  }
  struct stat st{};
  // The device must still be a character device afterwards, not a regular file put in its place.
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}
