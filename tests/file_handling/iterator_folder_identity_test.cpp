// Which folders a walk enters: the folders its search found, as they were
// found, and a head folder as the caller named it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "File_utils.h"
#include "MyFileHandling.h"
#include "TempDir.h"
#include "Unprivileged.h"

namespace {

using Rtl::String;

// Files handed out by the file pass, below prefix.
std::vector<std::string> HandedOut(MyFileHandling::TFileAndDirIterator& it, const String& prefix) {
  std::vector<std::string> out;
  const std::string p = Rtl::ToUtf8(prefix);
  it.OnProcessingAFile = [&](const String& name, Perusedir::TMySearchRec&) {
    out.push_back(Rtl::ToUtf8(name).substr(p.size()));
  };
  it.ProcessAllFilesFound();
  return out;
}

// Walks head with its sub-folders, changing the tree once the search is over
// and before any folder is listed; returns the files handed out, below head.
std::vector<std::string> WalkChangedAfterSearch(const String& head, const std::function<void()>& change,
                                                int32_t& total) {
  MyFileHandling::TFileAndDirIterator it(nullptr);
  it.SetHeadDir(head);
  it.SetIncludeSubFolders(true);
  it.OnDoneSubFolders = [&](int32_t) { change(); };
  it.IterateFindingFiles();
  total = it.TotalFiles();
  return HandedOut(it, head);
}

// head/changed/ becomes a link to head/other/, which holds a folder of the
// same name as the one below changed/: the visit of changed/deeper/ would
// reach other/deeper/ through the link and hand o.txt out twice.
TEST(FolderIdentity, AFolderReachedThroughALinkHigherUpIsNotListed) {
  QxTest::TempDir dir;
  for (const char* f : {"a.txt", "changed/deeper/c.txt", "other/deeper/o.txt"}) dir.Write(f, f);
  const String head = dir.Path();
  int32_t total = 0;
  auto handed = WalkChangedAfterSearch(head, [&] {
    std::filesystem::remove_all(Rtl::ToPath(head + u"changed"));
    std::filesystem::create_directory_symlink(Rtl::ToPath(head + u"other"), Rtl::ToPath(head + u"changed"));
  }, total);
  EXPECT_EQ(handed, (std::vector<std::string>{"a.txt", "other/deeper/o.txt"}));
  EXPECT_EQ(total, 2);
}

// A folder removed and made again after the search is another folder: it is
// dropped like one that vanished, and the walk goes on.
TEST(FolderIdentity, AFolderMadeAgainSinceTheSearchIsNotListed) {
  QxTest::TempDir dir;
  for (const char* f : {"a.txt", "again/b.txt", "kept/k.txt"}) dir.Write(f, f);
  const String head = dir.Path();
  int32_t total = 0;
  auto handed = WalkChangedAfterSearch(head, [&] {
    // Made first, so that the new folder cannot reuse the old one's inode.
    dir.Write("new/n.txt", "n");
    std::filesystem::remove_all(Rtl::ToPath(head + u"again"));
    std::filesystem::rename(Rtl::ToPath(head + u"new"), Rtl::ToPath(head + u"again"));
  }, total);
  EXPECT_EQ(handed, (std::vector<std::string>{"a.txt", "kept/k.txt"}));
  EXPECT_EQ(total, 2);
}

struct LinkedHeadCase {
  const char* what;
  bool subFolders;
  std::vector<std::string> handed;
};

void PrintTo(const LinkedHeadCase& c, std::ostream* os) { *os << c.what; }

class LinkedHead : public testing::TestWithParam<LinkedHeadCase> {};

// The caller chose the head, so a link there is followed, with or without
// the search below it.
TEST_P(LinkedHead, IsWalkedUnderTheLinksName) {
  QxTest::TempDir dir;
  for (const char* f : {"tree/a.txt", "tree/sub/b.txt"}) dir.Write(f, f);
  std::filesystem::create_directory_symlink(Rtl::ToPath(dir.Path() + u"tree"), Rtl::ToPath(dir.Path() + u"link"));
  const String head = dir.Path() + u"link/";
  MyFileHandling::TFileAndDirIterator it(nullptr);
  it.SetHeadDir(head);
  it.SetIncludeSubFolders(GetParam().subFolders);
  it.IterateFindingFiles();
  EXPECT_EQ(HandedOut(it, head), GetParam().handed);
}

INSTANTIATE_TEST_SUITE_P(Walks, LinkedHead,
                         testing::Values(LinkedHeadCase{"alone", false, {"a.txt"}},
                                         LinkedHeadCase{"with sub-folders", true, {"a.txt", "sub/b.txt"}}),
                         [](const auto& param_info) {
                           return param_info.param.subFolders ? std::string("WithSubFolders") : std::string("Alone");
                         });

TEST(DriveAndFolderExist, IsTrueOnlyForAFolderThatCanBeListed) {
  QxTest::TempDir dir;
  dir.Write("sub/f.txt", "f");
  std::filesystem::create_directory_symlink(Rtl::ToPath(dir.Path() + u"sub"), Rtl::ToPath(dir.Path() + u"link"));
  const struct {
    String name;
    bool exists;
  } cases[] = {
      {dir.Path() + u"sub/", true}, {dir.Path() + u"sub", true}, {dir.Path() + u"link/", true},
      {dir.Path() + u"sub/f.txt", false}, {dir.Path() + u"missing/", false}, {String(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(File_utils::DriveAndFolderExist(c.name), c.exists) << Rtl::ToUtf8(c.name);
}

// Names longer than PATH_MAX are opened a piece at a time; the two chains put
// a separator on either side of each cut.
TEST(DriveAndFolderExist, SeesFoldersWhoseNamesAreLongerThanPathMax) {
  QxTest::TempDir dir;
  for (const std::string start : {"a", "ab"}) {
    std::string name = Rtl::ToUtf8(dir.Path()) + start;
    ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY);
    for (int k = 0; k < 2100 && fd >= 0; ++k) {
      ::mkdirat(fd, "d", 0755);
      const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
      ::close(fd);
      fd = next;
      name += "/d";
    }
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_GT(name.size(), size_t{PATH_MAX});
    EXPECT_TRUE(File_utils::DriveAndFolderExist(Rtl::FromUtf8(name + "/"))) << "below " << start;
    EXPECT_FALSE(File_utils::DriveAndFolderExist(Rtl::FromUtf8(name + "/missing/"))) << "below " << start;
    // std::filesystem cannot remove what it cannot name.
    EXPECT_EQ(std::system(("rm -rf '" + Rtl::ToUtf8(dir.Path()) + start + "'").c_str()), 0);
  }
}

TEST(DriveAndFolderExist, IsFalseForAFolderThatCannotBeRead) {
  QxTest::TempDir dir;
  dir.Write("locked/f.txt", "f");
  const std::string locked = Rtl::ToUtf8(dir.Path() + u"locked");
  QxTest::GiveToUnprivileged(Rtl::ToUtf8(dir.Path()));
  ASSERT_EQ(::chmod(locked.c_str(), 0300), 0);
  const int seen =
      QxTest::RunUnprivileged([&] { return File_utils::DriveAndFolderExist(dir.Path() + u"locked/") ? 1 : 0; });
  EXPECT_EQ(seen, 0) << "1: an unreadable folder was taken as one that can be listed";
  ::chmod(locked.c_str(), 0700);
}

}  // namespace
