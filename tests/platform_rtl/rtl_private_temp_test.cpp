/*
 * Checks that a per-user temporary folder is created with access for its owner alone, is found
 * again on a second call, and is refused when something unsuitable already has its name. The
 * expected path is rebuilt from the prefix and user id, so tests can prepare or inspect it
 * directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "rtl/Files.h"
#include "rtl/PrivateTemp.h"

using namespace Rtl;

namespace {
// The folder PrivateTempDir uses for a prefix, without the trailing '/'.
std::string FolderFor(const String& prefix) { return ToUtf8(GetTempDir() + prefix + u"-" + IntToStr(::getuid())); }
}  // namespace

TEST(PrivateTempDir, MakesAFolderOnlyTheUserMayEnter) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const String prefix = u"qxtest-private-" + IntToStr(::getpid());
  std::filesystem::remove_all(FolderFor(prefix));
  std::optional<String> dir = PrivateTempDir(prefix);
  ASSERT_TRUE(dir);
  EXPECT_EQ(ToUtf8(*dir), FolderFor(prefix) + "/");
  struct stat st{};
  // lstat does not follow links, so a link here would show its own mode, not that of its target.
  ASSERT_EQ(::lstat(FolderFor(prefix).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(PrivateTempDir(prefix), dir);  // found again
  std::filesystem::remove_all(FolderFor(prefix));
}

TEST(PrivateTempDir, RefusesAPlantedFolderOrLink) {
  const String prefix = u"qxtest-planted-" + IntToStr(::getpid());
  const std::string folder = FolderFor(prefix);
  std::filesystem::remove_all(folder);
  // The umask may remove bits from the mode given to mkdir, so chmod sets 0777 afterwards.
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  ::chmod(folder.c_str(), 0777);
  EXPECT_FALSE(PrivateTempDir(prefix));  // others may enter it
  std::filesystem::remove_all(folder);

  const std::string target = folder + "-target";
  // The target has mode 0700 and would pass by itself, which leaves the link as the reason for
  // refusal.
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(target.c_str(), folder.c_str()), 0);
  EXPECT_FALSE(PrivateTempDir(prefix));  // a link, even to a private folder
  // Removes the link itself, not the folder it points to.
  std::filesystem::remove(folder);
  std::filesystem::remove_all(target);
}
