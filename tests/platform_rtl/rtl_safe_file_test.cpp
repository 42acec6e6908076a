/*
 * Checks that text written through a TSafeFile reaches its target only on Commit, and that the
 * sibling names used beside a target can be built, cut to length and recognised again. The tests
 * that touch files work in a TempDir of their own, so the number of entries in the folder shows
 * whether a sibling was left behind. The orphan tests build names from the id of a process that
 * has ended and, for contrast, from the id of the running test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GoneProcess.h"
#include "TempDir.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"
#include "rtl/SafeFile.h"
#include "rtl/SiblingFile.h"

using namespace Rtl;

namespace {

// The iterator skips "." and ".." and does not go into subfolders, so a folder holding just the
// target gives 1.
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
    f.Write("new text", 8);
    // Write has already been called here, so the new bytes must be kept somewhere other than the
    // target until Commit.
    EXPECT_EQ(QxTest::ReadAll(target), "old");
    f.Commit();
  }
  EXPECT_EQ(QxTest::ReadAll(target), "new text");
  // A count of 2 would mean that the sibling outlived the commit.
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(SafeFile, AbandonedWriteLeavesTheTargetAndNoSibling) {
  QxTest::TempDir dir;
  const String target = dir.Write("out.txt", "old");
  {
    TSafeFile f(target);
    // The scope ends without a Commit, so the destructor has to drop these 4 bytes and remove the
    // sibling.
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
  // lstat looks at the name itself. stat would follow a link to the regular victim file, and the
  // check would pass even with the link still in place.
  ASSERT_EQ(::lstat(ToUtf8(target).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(QxTest::ReadAll(victim), "keep");
  EXPECT_EQ(QxTest::ReadAll(target), "data");
}

TEST(SafeFile, NoSiblingRaisesNamingTheTarget) {
  QxTest::TempDir dir;
  try {
    // The folder does not exist, so the constructor itself must throw; FAIL is reached only if it
    // returns.
    TSafeFile f(dir.File("missing-folder/out.txt"));
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(u"out.txt"), String::npos);
  }
}

TEST(SafeFile, ADeviceOrFolderAtTheTargetIsRefused) {
  QxTest::TempDir dir;
  // The FIFO has no reader, so a plain blocking open for writing would hang the test instead of
  // raising an error.
  ASSERT_EQ(::mkfifo(ToUtf8(dir.File("fifo")).c_str(), 0600), 0);
  // Each refusal names the target and why, as one line.
  const std::pair<String, std::string> cases[] = {{u"/dev/null", "not a regular file"},
                                                  {dir.File("fifo"), "not a regular file"},
                                                  {dir.Path() + u".", "Is a directory"}};
  for (const auto& [target, why] : cases) {
    try {
      TSafeFile f{target};
      ADD_FAILURE() << ToUtf8(target) << " was not refused";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(ToUtf8(e.Message()), "Cannot create file \"" + ToUtf8(target) + "\": " + why);
    }
  }
  // The device must still be a character device afterwards, not a regular file put in its place.
  struct stat st{};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(SiblingNames, OrphansAreTheNamesOfProcessesThatAreGone) {
  const pid_t child = QxTest::APidThatIsGone();
  ASSERT_GT(child, 0);
  const std::string gone = std::to_string(child), alive = std::to_string(::getpid());
  // An orphan's name is the target, ".~", a process id, "-" and a counter, so "big.txt.~<id>-0"
  // gives back "big.txt". A running process, a leading zero in the id or counter, or a missing
  // part rules the name out. The extra ".XaB12c" is accepted only when withSuffix is true.
  struct Case {
    std::string name;
    bool withSuffix;
    const char* target;  // nullptr: not an orphan
  } cases[] = {
      {"big.txt.~" + gone + "-0", false, "big.txt"},
      {"big.txt.bak.~" + gone + "-17", false, "big.txt.bak"},
      {"archive.~" + gone + "-3.XaB12c", true, "archive"},
      {"archive.~" + gone + "-3.XaB12c", false, nullptr},
      {"big.txt.~" + alive + "-0", false, nullptr},
      {"big.txt.~0" + gone + "-0", false, nullptr},
      {"big.txt.~" + gone + "-01", false, nullptr},
      {"big.txt.~" + gone + "-", false, nullptr},
      {"big.txt.~-0", false, nullptr},
      {"big.txt", false, nullptr},
  };
  for (const Case& c : cases) {
    std::string target;
    EXPECT_EQ(IsOrphanedSibling(c.name, target, c.withSuffix), c.target != nullptr) << c.name;
    if (c.target) {
      EXPECT_EQ(target, c.target) << c.name;
    }
  }
}

TEST(SiblingNames, NamesOfAreTheNamesCreateTries) {
  QxTest::TempDir dir;
  const String target = dir.File("out.txt");
  const std::vector<std::string> names = SiblingNamesOf(target);
  ASSERT_EQ(names.size(), 100u);
  String first, second;
  // The calls run left to right and the first file stays in the folder, so the second call must
  // come back with the next name.
  const int a = CreateSiblingFile(target, first), b = CreateSiblingFile(target, second);
  ::close(a);
  ::close(b);
  EXPECT_EQ(ToUtf8(first), names[0]);
  EXPECT_EQ(ToUtf8(second), names[1]);
}

// A name of 255 bytes leaves no room for a suffix: the suffixed names are cut
// to the limit, stay distinct for names that differ only at their end, and a
// sibling left by a dead process is known as the target's again.
TEST(SiblingNames, SuffixedNamesOfTheLongestNamesFitTheLimit) {
  QxTest::TempDir dir;
  // 251 letters and a 4-byte extension make exactly 255 bytes, and the two names differ in their
  // last byte alone.
  const String a = dir.File(std::string(251, 'n') + ".txt"), b = dir.File(std::string(251, 'n') + ".txb");
  const String shortName = dir.File("out.txt");
  EXPECT_EQ(BackupNameOf(shortName), shortName + u".bak");
  EXPECT_EQ(SiblingStemOf(shortName), shortName);
  // The stem must leave room for the 12 bytes of ".~4194304-99", so it can be at most 243 bytes
  // long.
  for (const String& name : {BackupNameOf(a), SuffixedName(a, ".zip"), SiblingStemOf(a) + u".~4194304-99"})
    EXPECT_LE(ToUtf8(ExtractFileName(name)).size(), 255u) << ToUtf8(name);
  EXPECT_NE(BackupNameOf(a), BackupNameOf(b));
  EXPECT_EQ(BackupNameOf(a), BackupNameOf(a));
  String sibling;
  ::close(CreateSiblingFile(a, sibling));
  EXPECT_EQ(ExtractFileDir(sibling), ExtractFileDir(a));
  EXPECT_TRUE(ToUtf8(sibling).starts_with(ToUtf8(SiblingStemOf(a)) + ".~"));
  // From a process that is gone.
  const pid_t child = QxTest::APidThatIsGone();
  ASSERT_GT(child, 0);
  std::string target;
  const std::string orphan = ToUtf8(ExtractFileName(SiblingStemOf(a))) + ".~" + std::to_string(child) + "-0";
  ASSERT_TRUE(IsOrphanedSibling(orphan, target));
  // The orphan's name holds just the shortened stem, so that is what comes back, not the full
  // 255-byte name.
  EXPECT_EQ(target, ToUtf8(ExtractFileName(SiblingStemOf(a))));
}
