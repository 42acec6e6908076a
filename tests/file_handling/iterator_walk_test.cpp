// The iterator's walk, its numbering, events and stops, and the passes over
// its result.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "MyFileHandling.h"
#include "RowName.h"
#include "TempDir.h"
#include "Unprivileged.h"
#include "YieldHookScope.h"
#include "iterator_test_util.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/OperationGuard.h"
#include "rtl/Paths.h"
#include "rtl/Published.h"

using MyFileHandling::TFileAndDirIterator;
using Perusedir::TMySearchRec;
using Perusedir::TMySearchRecSort;
using IteratorTest::U8;
using IteratorTest::Names;
using Rtl::String;

namespace {

// Runs TFileAndDirIterator over small folder trees made in a temporary directory and compares its
// events, numbering and file names with exact lists. A test makes its files, installs its
// handlers, then calls Walk, which first searches for folders and then lists them one after
// another. PassNames goes over that stored result and collects the full names, so it needs a walk
// before it. The parameterised fixtures further down reuse the same tree, head folder and
// iterator. The later tests cover Stop, the lookups by name and the freeing of listings, all of
// which work on the state a walk leaves in the iterator.
class IteratorWalk : public ::testing::Test {
protected:
  // The head ends in a path delimiter, so the tests can append a relative name to it directly.
  void SetUp() override { head = tmp.Path(); }
  void Files(const std::vector<std::string>& names) {
    for (const auto& n : names) tmp.Write(n, "x");
  }
  // The head is set again on each call, so a test may change head first, as the missing and the
  // unreadable head do. Handlers for walk events must be installed before the call, because the
  // whole walk runs inside it.
  TFileAndDirIterator& Walk(bool subFolders) {
    it.SetHeadDir(head);
    it.SetIncludeSubFolders(subFolders);
    it.IterateFindingFiles();
    return it;
  }
  // Full names handed out by the file pass, in order.
  std::vector<std::string> PassNames() {
    // Replaces an OnProcessingAFile handler that the test set earlier. Other pass handlers, such
    // as those for progress and folders, stay in place and fire during the same pass.
    std::vector<std::string> out;
    it.OnProcessingAFile = [&](const String& full, TMySearchRec&) { out.push_back(U8(full)); };
    it.ProcessAllFilesFound();
    return out;
  }
  QxTest::TempDir tmp;
  String head;
  // Declared after tmp, so it is destroyed first, before the directory object it was pointed at.
  // The null owner leaves its lifetime to the fixture.
  TFileAndDirIterator it{nullptr};
};

TEST_F(IteratorWalk, NumbersFilesAcrossFoldersAndReportsEveryStep) {
  Files({"a.txt", "b.txt", "c.txt", "sub/d.txt", "sub/e.txt"});
  // All handlers append to one log, so the comparison checks the order between different events as
  // well as their arguments.
  std::vector<std::string> log;
  it.OnFoundDir = [&](const String& d) { log.push_back("found " + U8(d)); };
  it.OnDoneSubFolders = [&](int32_t n) { log.push_back("subfolders " + std::to_string(n)); };
  it.OnDirExamining = [&](const String& d, int32_t n, int32_t of, int32_t files) {
    log.push_back("examining " + U8(d) + " " + std::to_string(n) + "/" + std::to_string(of) + " " +
                  std::to_string(files));
  };
  it.OnDirProgress = [&](int32_t i) { log.push_back("progress " + std::to_string(i)); };
  it.OnDoneFileIterating = [&](int32_t zips) { log.push_back("done " + std::to_string(zips)); };
  Walk(true);

  std::string h = U8(head), s = h + "sub/";
  // Both folders are found before the first is examined. The sub-folder count of 1 leaves out the
  // head, while "1/2" and "2/2" count it. Examining numbers folders from 1 and progress numbers
  // them from 0, so the two events of one folder differ by one.
  EXPECT_EQ(log, (std::vector<std::string>{"found " + h, "found " + s, "subfolders 1", "examining " + h + " 1/2 3",
                                           "progress 0", "examining " + s + " 2/2 2", "progress 1", "done 0"}));
  EXPECT_EQ(Names(it.Dirs()), (std::vector<std::string>{h, s}));
  EXPECT_EQ(it.DirCount(), 2);
  EXPECT_EQ(it.TotalFiles(), 5);
  EXPECT_EQ(it.HeadDirFiles(), 3);
  // File numbers run on from folder to folder and both ends of a range are inclusive: three files
  // in the head take 0 to 2, and the two in sub take 3 to 4.
  EXPECT_EQ(it.fGetOneFolderful(0)->FirstFileNum, 0);
  EXPECT_EQ(it.fGetOneFolderful(0)->LastFileNum, 2);
  EXPECT_EQ(it.fGetOneFolderful(1)->FirstFileNum, 3);
  EXPECT_EQ(it.fGetOneFolderful(1)->LastFileNum, 4);
  EXPECT_EQ(it.fGetOneFolderful(1)->FolderIndex, 1);
  // An index one past the last folder gives null rather than an error.
  EXPECT_EQ(it.fGetOneFolderful(2), nullptr);
  // The flag stays set after a completed walk. Stop clears it, and a later pass then hands out no
  // files.
  EXPECT_TRUE(it.ProcessingFiles());

  std::vector<int32_t> progress;
  std::vector<std::string> folders;
  it.OnFilesProgress = [&](int32_t p) { progress.push_back(p); };
  it.OnProcessingAFolder = [&](const String& d, int32_t n, int32_t of, int32_t files) {
    folders.push_back(U8(d) + " " + std::to_string(n) + "/" + std::to_string(of) + " " + std::to_string(files));
  };
  EXPECT_EQ(PassNames(), (std::vector<std::string>{h + "a.txt", h + "b.txt", h + "c.txt", s + "d.txt", s + "e.txt"}));
  // Progress is the percentage of files handed out so far, counted over all folders: with five
  // files each one adds 20.
  EXPECT_EQ(progress, (std::vector<int32_t>{20, 40, 60, 80, 100}));
  // The pass announces its folders with the same 1-based numbers and file counts as the walk did.
  EXPECT_EQ(folders, (std::vector<std::string>{h + " 1/2 3", s + " 2/2 2"}));

  it.BuildDetailedList();
  EXPECT_EQ(Names(*it.DetailedListOfAllFiles),
            (std::vector<std::string>{h + "a.txt", h + "b.txt", h + "c.txt", s + "d.txt", s + "e.txt"}));
}

TEST_F(IteratorWalk, ProgressRoundsHalvesToEven) {
  Files({"1", "2", "3", "4", "5", "6", "7", "8"});
  Walk(false);
  std::vector<int32_t> progress;
  it.OnFilesProgress = [&](int32_t p) { progress.push_back(p); };
  it.ProcessAllFilesFound();
  // One file of eight is 12.5 percent, which rounds to the even 12, while three are 37.5 and round
  // to the even 38. Likewise 62.5 becomes 62 and 87.5 becomes 88. Rounding halves up would give 13
  // and 63 instead.
  EXPECT_EQ(progress, (std::vector<int32_t>{12, 25, 38, 50, 62, 75, 88, 100}));
}

TEST_F(IteratorWalk, WithoutSubFoldersOnlyTheHeadIsListed) {
  Files({"a.txt", "sub/b.txt"});
  // done starts at -1 so that the expected 0 proves the event was fired.
  int found = 0, done = -1;
  it.OnFoundDir = [&](const String&) { ++found; };
  it.OnDoneSubFolders = [&](int32_t n) { done = n; };
  // The head is passed without its trailing delimiter, and HeadDir must give it back with one.
  // Walk is not used here because it would set head as it is; the sub-folder setting keeps its
  // default of false.
  it.SetHeadDir(Rtl::ExcludeTrailingPathDelimiter(head));
  it.IterateFindingFiles();
  EXPECT_EQ(U8(it.HeadDir()), U8(head));
  EXPECT_EQ(Names(it.Dirs()), (std::vector<std::string>{U8(head)}));
  // The head itself is announced as a found folder, although the sub-folder count that follows is
  // 0.
  EXPECT_EQ(found, 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(it.TotalFiles(), 1);
}

TEST_F(IteratorWalk, HeadWithoutFilesLeavesSlotZeroUnnumbered) {
  Files({"x/a.txt", "x/b.txt"});
  Walk(true);
  ASSERT_EQ(it.DirCount(), 2);
  // An empty listing keeps the largest int32_t as its first number and -1 as its last, so first is
  // greater than last and no file number falls in the range. The slot itself exists, unlike that
  // of a folder which could not be visited, and numbering starts at 0 in the next folder.
  EXPECT_EQ(it.fGetOneFolderful(0)->FirstFileNum, 2147483647);
  EXPECT_EQ(it.fGetOneFolderful(0)->LastFileNum, -1);
  EXPECT_EQ(it.HeadDirFiles(), 0);
  EXPECT_EQ(it.fGetOneFolderful(1)->FirstFileNum, 0);
  EXPECT_EQ(it.fGetOneFolderful(1)->LastFileNum, 1);
}

TEST_F(IteratorWalk, MissingHeadGivesAnEmptyResult) {
  head = tmp.Path() + u"not there/";
  int examined = 0, done = 0;
  it.OnDirExamining = [&](const String&, int32_t, int32_t, int32_t) { ++examined; };
  it.OnDoneFileIterating = [&](int32_t) { ++done; };
  Walk(true);
  // The head is entered in Dirs without regard to whether it exists. Only its visit fails, which
  // leaves slot 0 null and skips the examining event, yet the closing event still comes once, so a
  // host can rely on it to end its display.
  EXPECT_EQ(Names(it.Dirs()), (std::vector<std::string>{U8(head)}));
  EXPECT_EQ(it.TotalFiles(), 0);
  EXPECT_EQ(examined, 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(it.fGetOneFolderful(0), nullptr);
  EXPECT_TRUE(PassNames().empty());
}

TEST_F(IteratorWalk, FolderThatVanishesBeforeItsVisitIsSkippedQuietly) {
  Files({"a.txt", "gone/b.txt", "kept/c.txt"});
  // The found event comes during the folder search, before any listing, so removing the folder
  // here makes it vanish exactly between being found and being visited.
  it.OnFoundDir = [&](const String& d) {
    if (Rtl::ExtractFileName(Rtl::ExcludeTrailingPathDelimiter(d)) == u"gone")
      std::filesystem::remove_all(Rtl::ToPath(d));
  };
  std::vector<std::string> examined;
  it.OnDirExamining = [&](const String& d, int32_t, int32_t, int32_t) { examined.push_back(U8(d)); };
  int problems = 0;
  it.OnFolderProblem = [&](const String&, const String&) { ++problems; };
  Walk(true);
  // Dirs keeps the name of the vanished folder, so an entry there does not promise a listing. The
  // total of 2 is a.txt and kept/c.txt.
  EXPECT_EQ(Names(it.Dirs()), (std::vector<std::string>{U8(head), U8(head) + "gone/", U8(head) + "kept/"}));
  EXPECT_EQ(examined, (std::vector<std::string>{U8(head), U8(head) + "kept/"}));
  EXPECT_EQ(it.TotalFiles(), 2);
  // A folder that no longer exists is not a problem to report, in contrast to one whose
  // permissions forbid reading.
  EXPECT_EQ(problems, 0);
}

TEST_F(IteratorWalk, HandlerErrorsInsideAFolderVisitAreDropped) {
  Files({"a.txt", "sub/b.txt"});
  it.OnDirProgress = [&](int32_t i) {
    // Only the event of the first folder throws. A total of 2 shows both that the listing of the
    // head survives the dropped error and that sub is still visited.
    if (i == 0) throw Rtl::Exception(u"handler failed");
  };
  Walk(true);
  EXPECT_EQ(it.TotalFiles(), 2);
  // An error outside the folder visits leaves the walk, after its last event.
  int done = 0;
  // The throwing handler of the first half is removed, so the error expected below can come only
  // from OnDoneSubFolders, which fires between the search and the first visit.
  it.OnDirProgress = nullptr;
  it.OnDoneSubFolders = [](int32_t) { throw Rtl::Exception(u"outside"); };
  it.OnDoneFileIterating = [&](int32_t) { ++done; };
  EXPECT_THROW(Walk(true), Rtl::Exception);
  EXPECT_EQ(done, 1);
}

TEST_F(IteratorWalk, LinksToFoldersAreNotFollowed) {
  Files({"a.txt", "sub/b.txt"});
  // Both links lead back to the head, one from the head itself and one from a sub-folder, so a
  // walk that followed them would go round in circles. The third link points to a file and is
  // listed like a file.
  std::filesystem::create_directory_symlink(Rtl::ToPath(head), Rtl::ToPath(head + u"loop"));
  std::filesystem::create_directory_symlink(Rtl::ToPath(head), Rtl::ToPath(head + u"sub/back"));
  std::filesystem::create_symlink(Rtl::ToPath(head + u"a.txt"), Rtl::ToPath(head + u"link.txt"));
  Walk(true);
  EXPECT_EQ(Names(it.Dirs()), (std::vector<std::string>{U8(head), U8(head) + "sub/"}));
  // The links to folders must not turn up as files either, so loop and sub/back are missing from
  // this list as well.
  EXPECT_EQ(PassNames(), (std::vector<std::string>{U8(head) + "a.txt", U8(head) + "link.txt", U8(head) + "sub/b.txt"}));
}

TEST_F(IteratorWalk, NamesThatAreNotUtf8CanBeOpenedAgain) {
  // A lone byte E9 followed by a dot is not valid UTF-8. The name must pass through String and
  // back with that byte unchanged, or the file could not be opened by the name the pass hands out.
  std::string raw = U8(head) + "caf\xE9.txt";
  int fd = ::open(raw.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "abc", 3), 3);
  ::close(fd);
  Walk(false);
  std::vector<std::string> names = PassNames();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], raw);
  // Asking for the size by the converted name shows that it still leads to the file: the three
  // bytes written above are found.
  EXPECT_EQ(Rtl::FileSize(Rtl::FromUtf8(names[0])), 3);
}

// A chain of depth folders named name below root, made through descriptors
// because its full names outgrow PATH_MAX, with a file "f<k>.txt" at each
// depth k of filesAt; returns the files' names below root.
std::vector<std::string> MakeDeepChain(const std::string& root, const std::string& name, int depth,
                                       const std::vector<int>& filesAt) {
  std::vector<std::string> files;
  std::string below;
  // fd stands for the folder at depth k. Each step makes and opens the next folder relative to it,
  // then closes it, so no system call sees a long path and the number of open descriptors does not
  // grow with depth.
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int k = 0; k <= depth && fd >= 0; ++k) {
    if (std::find(filesAt.begin(), filesAt.end(), k) != filesAt.end()) {
      const std::string file = "f" + std::to_string(k) + ".txt";
      ::close(::openat(fd, file.c_str(), O_CREAT | O_WRONLY, 0644));
      files.push_back(below + file);
    }
    // The loop runs once more than there are folders to make, so that a file can be placed in the
    // deepest one; this stops it from making another folder below.
    if (k == depth) break;
    ::mkdirat(fd, name.c_str(), 0755);
    int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    // If the next folder could not be opened, fd is -1 and the loop ends. The returned list is
    // then short of the deeper files, which the caller notices by its count.
    fd = next;
    below += name + "/";
  }
  if (fd >= 0) ::close(fd);
  return files;
}

TEST_F(IteratorWalk, FoldersDeeperThanPathMaxAreWalkedAndListed) {
  const std::string name = "a folder name of thirty chars";
  // The name has 29 characters, 30 with its delimiter, so 300 levels take 9000 characters and
  // "f300.txt" makes 9008. That is more than twice a PATH_MAX of 4096, the value on Linux.
  const std::vector<std::string> files = MakeDeepChain(U8(head), name, 300, {0, 100, 200, 300});
  ASSERT_EQ(files.size(), 4u);
  ASSERT_GT(files.back().size(), 2u * PATH_MAX);
  Walk(true);
  // The 300 folders of the chain and the head.
  EXPECT_EQ(it.DirCount(), 301);
  // Each name handed out, as "depth/file" when it is the one expected there.
  std::vector<std::string> seen;
  const std::vector<std::string> names = PassNames();
  for (const auto& n : names) {
    const size_t slash = n.rfind('/');
    const std::string file = n.substr(slash + 1);
    // Turns a name thousands of characters long into a depth, so that a failure prints something
    // readable. For f100.txt the part between head and file name is 3000 characters, and 3000 / 30
    // gives 100.
    const size_t depth = (slash + 1 - U8(head).size()) / (name.size() + 1);
    // The depth alone would not show a damaged folder name in the middle, so the whole name below
    // the head is compared too and a mismatch is marked in the text.
    const bool expected = std::find(files.begin(), files.end(), n.substr(U8(head).size())) != files.end();
    seen.push_back(std::to_string(depth) + "/" + file + (expected ? "" : " (wrong folder)"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0/f0.txt", "100/f100.txt", "200/f200.txt", "300/f300.txt"}));
  // std::filesystem cannot remove what it cannot name.
  EXPECT_EQ(std::system(("rm -rf '" + U8(head) + name + "'").c_str()), 0);
}

// Permission cases run as an unprivileged user, also when the suite runs as
// root, whom permissions do not bind.
TEST_F(IteratorWalk, FoldersThatCannotBeReadAreReportedOnceAndTheRestIsListed) {
  Files({"a.txt", "noread/b.txt", "nosearch/c.txt", "ok/d.txt", "ok/noread2/e.txt"});
  QxTest::GiveToUnprivileged(U8(head));
  // Mode 0300 leaves write and search but no read, so the names in the folder cannot be listed.
  // Mode 0600 on nosearch is the opposite case: names can be read, but the entries behind them
  // cannot be reached. Both must end in a report.
  for (const char* locked : {"noread", "ok/noread2"}) ASSERT_EQ(::chmod((U8(head) + locked).c_str(), 0300), 0);
  ASSERT_EQ(::chmod((U8(head) + "nosearch").c_str(), 0600), 0);

  // Results come back as bits in the returned number instead of as expectations inside the
  // function: 5, for example, means that the wrong folders were reported and that the unreadable
  // head was not reported once.
  const int status = QxTest::RunUnprivileged([&] {
    std::vector<std::string> reported;
    it.OnFolderProblem = [&](const String& d, const String& reason) {
      // The head is cut off because the temporary directory's name is not known to the test. head
      // is captured by reference, so its length is taken anew at each event.
      reported.push_back(U8(d).substr(U8(head).size()) + ": " + U8(reason));
    };
    Walk(true);
    std::vector<std::string> listed;
    for (const auto& n : PassNames()) listed.push_back(n.substr(U8(head).size()));
    // Sorted, so the test fixes which folders are reported but not in which order. The listed
    // files below are compared in pass order.
    std::sort(reported.begin(), reported.end());
    const std::vector<std::string> wantReported{"noread/: Permission denied", "nosearch/: Permission denied",
                                                "ok/noread2/: Permission denied"};
    const std::vector<std::string> wantListed{"a.txt", "ok/d.txt"};
    int failed = 0;
    if (reported != wantReported) failed |= 1;
    if (listed != wantListed) failed |= 2;
    // Without sub-folders, an unreadable head is the one folder reported.
    reported.clear();
    // The handler now cuts off the longer head, so the report for the head itself has nothing
    // before the colon. A second report would make the list longer and set bit 4.
    head += u"noread/";
    Walk(false);
    if (reported != std::vector<std::string>{": Permission denied"}) failed |= 4;
    return failed;
  });
  EXPECT_EQ(status, 0) << "1: wrong folders reported, 2: wrong files listed, 4: unreadable head not reported once";
}

// One row of the filter table. All rows run on the same tree and differ only in the settings, so
// expected shows the effect of those settings alone.
struct FilterCase {
  const char* name;
  const char* fileMask;
  const char* dirMask;
  const char* excludedFolders;
  const char* excludedExts;
  bool hidden;
  std::vector<std::string> expected;  // relative to head, in pass order
};

// Without it GoogleTest prints the struct's bytes, padding included.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// IteratorWalk is already a Test, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class IteratorFilters : public IteratorWalk, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(IteratorFilters, SelectFilesAndFolders) {
  const FilterCase& c = GetParam();
  // The tree holds a case for each filter: an upper-case extension, a name with two dots, a hidden
  // file and a hidden folder, and two folders with a folder inside, to tell a filter on one folder
  // from a filter on all below it.
  Files({"a.txt", "B.TXT", "c.doc", ".h.txt", "sub/d.txt", "sub/deep/e.txt", "old/f.txt", "old/inner/g.txt",
         ".cfg/h.txt", "x.tar.gz"});
  it.SetFileMask(String(Rtl::FromUtf8(c.fileMask)));
  it.SetDirMask(String(Rtl::FromUtf8(c.dirMask)));
  it.SetExcludedDirs(Rtl::FromUtf8(c.excludedFolders));
  it.SetExcludedExtensions(Rtl::FromUtf8(c.excludedExts));
  it.SetAcceptHiddenFiles(c.hidden);
  Walk(true);
  std::vector<std::string> got;
  for (const auto& n : PassNames()) got.push_back(n.substr(U8(head).size()));
  EXPECT_EQ(got, c.expected) << c.name;
}

// As a folder mask "*.*" also takes names without a dot, such as old and sub. Excluding old drops
// old/inner too, whereas the mask "d*" leaves out sub/d.txt but still finds sub/deep/e.txt, and
// the head is listed although its name is not tested against the mask. In the extension row the
// spaces, the dot and the case do not matter, and "gz" refuses x.tar.gz by its last extension. The
// hidden row excludes old and sub to keep its list short.
INSTANTIATE_TEST_SUITE_P(
    Cases, IteratorFilters,
    ::testing::Values(
        FilterCase{
            "all",
            "*.*",
            "*.*",
            "",
            "",
            false,
            {"a.txt", "B.TXT", "c.doc", "x.tar.gz", "old/f.txt", "old/inner/g.txt", "sub/d.txt", "sub/deep/e.txt"}},
        FilterCase{"file mask ignores case",
                   "*.txt",
                   "*.*",
                   "",
                   "",
                   false,
                   {"a.txt", "B.TXT", "old/f.txt", "old/inner/g.txt", "sub/d.txt", "sub/deep/e.txt"}},
        FilterCase{"excluded folder takes its sub-folders along",
                   "*.*",
                   "*.*",
                   "OL*;nothing",
                   "",
                   false,
                   {"a.txt", "B.TXT", "c.doc", "x.tar.gz", "sub/d.txt", "sub/deep/e.txt"}},
        FilterCase{"folder mask selects folders but not the search below",
                   "*.*",
                   "d*",
                   "",
                   "",
                   false,
                   {"a.txt", "B.TXT", "c.doc", "x.tar.gz", "sub/deep/e.txt"}},
        FilterCase{
            "extensions with or without dot, either separator", "*.*", "*.*", "", " .TXT, gz;x ", false, {"c.doc"}},
        FilterCase{"hidden files and folders on request",
                   "*.txt",
                   "*.*",
                   "old;sub",
                   "",
                   true,
                   {".h.txt", "a.txt", "B.TXT", ".cfg/h.txt"}}),
    QxTest::RowName());

TEST_F(IteratorWalk, CheckFileAcceptableMayRefuseFiles) {
  Files({"keep.txt", "drop.txt"});
  it.OnCheckFileAcceptable = [](const String& full, const TMySearchRec& sr, bool& ok) {
    // The second condition checks that the full name and the record describe the same file. If
    // they differed, keep.txt would be refused as well and the expected list would not match.
    ok = sr.Name != u"drop.txt" && Rtl::ExtractFileName(full) == sr.Name;
  };
  Walk(false);
  EXPECT_EQ(PassNames(), (std::vector<std::string>{U8(head) + "keep.txt"}));
}

struct SortCase {
  const char* name;
  TMySearchRecSort order;
  std::vector<std::string> expected;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

// Takes its parameter the same way as IteratorFilters, so each order runs with a fresh directory
// and iterator.
class IteratorSort : public IteratorWalk, public ::testing::WithParamInterface<SortCase> {};

TEST_P(IteratorSort, OrdersEachListing) {
  tmp.Write("b.txt", "12");
  tmp.Write("A.doc", "123");
  tmp.Write("c.avi", "1");
  // The dates are set after all the writing, since writing a file sets its modification time. The
  // years make c.avi the oldest and A.doc the newest.
  Rtl::FileSetDateTime(head + u"b.txt", Rtl::EncodeDateTime(2020, 1, 1, 0, 0, 0, 0));
  Rtl::FileSetDateTime(head + u"A.doc", Rtl::EncodeDateTime(2021, 1, 1, 0, 0, 0, 0));
  Rtl::FileSetDateTime(head + u"c.avi", Rtl::EncodeDateTime(2019, 1, 1, 0, 0, 0, 0));
  it.SetSortOrder(GetParam().order);
  Walk(false);
  std::vector<std::string> got;
  for (const auto& n : PassNames()) got.push_back(n.substr(U8(head).size()));
  EXPECT_EQ(got, GetParam().expected);
}

// Sizes of 1, 2 and 3 bytes and the years 2019, 2020 and 2021 both put c.avi first and A.doc last.
// The extension order avi, doc, txt differs from both the name and the size order, so a mix-up
// with either shows.
INSTANTIATE_TEST_SUITE_P(
    Orders, IteratorSort,
    ::testing::Values(SortCase{"Name", TMySearchRecSort::srName, {"A.doc", "b.txt", "c.avi"}},
                      SortCase{"NameDescending", TMySearchRecSort::srNameDescending, {"c.avi", "b.txt", "A.doc"}},
                      SortCase{"Extension", TMySearchRecSort::srExtension, {"c.avi", "A.doc", "b.txt"}},
                      SortCase{"Size", TMySearchRecSort::srSize, {"c.avi", "b.txt", "A.doc"}},
                      SortCase{"Date", TMySearchRecSort::srDate, {"c.avi", "b.txt", "A.doc"}}),
    QxTest::RowName());

// Names of every kind in one folder: the name order is the collator's, case
// deciding only between names that are otherwise equal, for ASCII names and
// others alike.
TEST_F(IteratorWalk, NameOrderIsTheCollatorsForEveryKindOfName) {
  // The table pairs names that differ only in case, in punctuation or in leading zeros, and
  // includes accented and Cyrillic letters. One literal is split after its last byte because a hex
  // escape would otherwise take the following "a" as another digit.
  std::vector<std::string> names = {"b.txt",
                                    "B.txt",
                                    "a b.txt",
                                    "a_b.txt",
                                    "a-b.txt",
                                    "a.b.txt",
                                    "10.txt",
                                    "9.txt",
                                    "~x.txt",
                                    "Z.txt",
                                    "e.txt",
                                    "\xC3\xA9.txt",
                                    "E.txt",
                                    "\xC3\x89.txt",
                                    "\xC3\xA9"
                                    "a.txt",
                                    "ea.txt",
                                    "\xD0\xB4.txt",
                                    "text 001.txt",
                                    "Text 001.txt",
                                    "text 01.txt"};
  Files(names);
  // Builds the expected order independently of the iterator. Where the comparison that ignores
  // case gives 0, as for two names differing only in case, the plain String comparison decides, so
  // no two different names count as equal.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const String wa = Rtl::FromUtf8(a), wb = Rtl::FromUtf8(b);
    const int32_t c = Rtl::AnsiCompareText(wa, wb);
    return c != 0 ? c < 0 : wa < wb;
  });
  for (const TMySearchRecSort order : {TMySearchRecSort::srName, TMySearchRecSort::srNameDescending}) {
    it.SetSortOrder(order);
    Walk(false);
    std::vector<std::string> got;
    for (const auto& n : PassNames()) got.push_back(n.substr(U8(head).size()));
    std::vector<std::string> expected = names;
    // The descending order must be the exact reverse, ties in case included. A sort that reversed
    // only the collator's answer and kept the tie-break ascending would fail here.
    if (order == TMySearchRecSort::srNameDescending) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << "order " << static_cast<int>(order);
  }
}

// Enough files for the sort to move records along several cycles.
TEST_F(IteratorWalk, SizeOrderOfManyFilesKeepsEveryRecordWithItsName) {
  // The sizes are the numbers 0 to 11, each used once, so a file's size is also its place in the
  // expected order: f3.txt with 0 bytes comes first and f2.txt with 11 comes last.
  const int sizes[] = {7, 3, 11, 0, 9, 1, 5, 10, 2, 8, 4, 6};
  std::vector<std::string> bySize(12);
  for (int i = 0; i < 12; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    tmp.Write(name, std::string(static_cast<size_t>(sizes[i]), 'x'));
    bySize[static_cast<size_t>(sizes[i])] = name;
  }
  it.SetSortOrder(TMySearchRecSort::srSize);
  Walk(false);
  std::vector<std::string> got;
  it.OnProcessingAFile = [&](const String& full, TMySearchRec& sr) {
    // Three sources must agree for each file: the name in the record, the full name passed beside
    // it, and the size on disk. A sort that moved a size without its name would fail the last
    // check.
    got.push_back(U8(sr.Name));
    EXPECT_EQ(U8(full), U8(head) + U8(sr.Name));
    EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(Rtl::ToPath(full))), sr.Size);
  };
  it.ProcessAllFilesFound();
  EXPECT_EQ(got, bySize);
}

TEST_F(IteratorWalk, StopFromTheFirstFileEndsFileEventsButNotFolderEvents) {
  Files({"a", "b", "sub/c", "sub2/d"});
  Walk(true);
  int files = 0, progress = 0, folders = 0;
  it.OnProcessingAFile = [&](const String&, TMySearchRec&) {
    ++files;
    // Called from inside the pass, on the first of four files. The pass runs on to its end, which
    // is why all three folders are still announced, but it hands out no more files.
    it.Stop();
  };
  it.OnFilesProgress = [&](int32_t) { ++progress; };
  it.OnProcessingAFolder = [&](const String&, int32_t, int32_t, int32_t) { ++folders; };
  it.ProcessAllFilesFound();
  EXPECT_EQ(files, 1);
  EXPECT_EQ(progress, 1);
  EXPECT_EQ(folders, 3);
  EXPECT_FALSE(it.ProcessingFiles());
  // Files are handed out again only after a new walk.
  it.ProcessAllFilesFound();
  EXPECT_EQ(files, 1);
}

TEST_F(IteratorWalk, StopFromTheFirstFolderLeavesLaterSlotsEmpty) {
  Files({"a", "sub/b", "sub2/c"});
  int done = 0;
  it.OnDirExamining = [&](const String&, int32_t n, int32_t, int32_t) {
    // Folders are numbered from 1 in this event, so this stops at the head. Its one file is
    // already listed and counted by then, while slots 1 and 2 are never filled.
    if (n == 1) it.Stop();
  };
  it.OnDoneFileIterating = [&](int32_t) { ++done; };
  Walk(true);
  // The folder search was complete before the stop, so all three folders keep their slots, and the
  // closing event is still sent.
  EXPECT_EQ(it.DirCount(), 3);
  EXPECT_EQ(it.TotalFiles(), 1);
  EXPECT_EQ(it.fGetOneFolderful(1), nullptr);
  EXPECT_EQ(it.fGetOneFolderful(2), nullptr);
  EXPECT_EQ(done, 1);
}

TEST_F(IteratorWalk, StopFromTheYieldHookEndsTheWalkWithoutRecursing) {
  Files({"a", "sub/b", "sub/deeper/c"});
  int yields = 0;
  // The hook stays installed until the end of the test. Since Stop itself yields, a hook that
  // calls Stop would call itself without end unless that inner yield were kept from reaching it.
  const QxTest::YieldHookScope hook([&] {
    ++yields;
    it.Stop();  // every yield: Stop's own yield must not call back into it
  });
  Walk(true);
  EXPECT_FALSE(it.ProcessingFiles());
  EXPECT_EQ(it.TotalFiles(), 0);
  // A loose bound: the exact number of yields does not matter, only that they do not multiply.
  EXPECT_LT(yields, 10);
}

TEST_F(IteratorWalk, FoundMatchComparesShortNamesIgnoringCase) {
  Files({"docs/readme.txt", "other.txt"});
  Walk(true);
  // The match is made on the name without its folder, but the full name is returned. An asterisk
  // is an ordinary character here, so the wildcard pattern below finds nothing, and no match gives
  // an empty string.
  EXPECT_EQ(U8(it.FoundMatch(u"README.TXT")), U8(head) + "docs/readme.txt");
  EXPECT_EQ(U8(it.FoundMatch(u"read*.txt")), "");
  EXPECT_EQ(U8(it.FoundMatch(u"missing")), "");
}

TEST_F(IteratorWalk, FoundMatchesWildcardedAsksTheDisk) {
  Files({"a.txt", "b.txt", "sub/c.txt", "sub/d.txt"});
  Walk(true);
  tmp.Write("late.txt", "");               // not in any listing
  std::filesystem::create_directory(Rtl::ToPath(head + u"dir.txt"));
  // The folders come from the walk but the names are read from disk now. That is why late.txt,
  // written after the walk, is found, and why dir.txt is included although it is a folder.
  auto found = it.FoundMatchesWildcarded(u"*.txt");
  std::vector<std::string> got = Names(*found);
  std::sort(got.begin(), got.end());
  std::string h = U8(head);
  EXPECT_EQ(got, (std::vector<std::string>{h + "a.txt", h + "b.txt", h + "dir.txt", h + "late.txt", h + "sub/c.txt",
                                           h + "sub/d.txt"}));
  // A pattern with a folder part finds nothing, so the search cannot be led out of the walked
  // folders.
  EXPECT_EQ(it.FoundMatchesWildcarded(u"../*")->Count(), 0);
  // After a Stop every folder still gives its first match.
  it.Stop();
  // The head and sub each contribute one name, which makes 2 where the same pattern gave 6 before.
  EXPECT_EQ(it.FoundMatchesWildcarded(u"*.txt")->Count(), 2);
}

// A host that takes each folder as it is listed may free it at once, so a
// walk need not hold every listing; the slots still to come stay the walk's.
TEST_F(IteratorWalk, ProgressHandlerFreesTheListingsHandedToIt) {
  Files({"a", "sub/b", "sub/c", "sub/deeper/d"});
  it.SetIncludeSubFolders(true);
  it.SetHeadDir(head);
  std::vector<int32_t> counts;
  std::string refusal;
  it.OnDirProgress = [&](int32_t i) {
    // The listing has to be read before it is freed, since the slot is null afterwards. The counts
    // 1, 2 and 1 belong to the head, sub and sub/deeper.
    counts.push_back(it.fGetOneFolderful(i)->fGetTotalFiles());
    it.FreeAFolderFul(i);
    if (i > 0) it.FreeAFolderFul(i - 1);  // already gone: nothing to do
    try {
      // The next slot has not been filled yet, so freeing it during the walk is refused. The error
      // is caught here because the walk drops handler errors, and the refusal would otherwise go
      // unseen.
      it.FreeAFolderFul(i + 1);
    } catch (const Rtl::EComponentBusy& e) {
      refusal = U8(e.Message());
    }
  };
  it.IterateFindingFiles();
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 1}));
  // The total is kept apart from the listings, so it still counts the files of folders that were
  // freed on the way.
  EXPECT_EQ(it.TotalFiles(), 4);
  for (int32_t i = 0; i < it.DirCount(); ++i) EXPECT_EQ(it.fGetOneFolderful(i), nullptr) << i;
  EXPECT_EQ(refusal, "FreeAFolderFul refused: IterateFindingFiles is already running on this component");
}

TEST_F(IteratorWalk, ClearAndFreeAFolderFul) {
  Files({"a", "sub/b", "sub/c"});
  Walk(true);
  // An index below the first or past the last folder is ignored; the check that follows shows that
  // no listing was lost.
  it.FreeAFolderFul(-1);
  it.FreeAFolderFul(it.DirCount());
  EXPECT_NE(it.fGetOneFolderful(1), nullptr);
  it.FreeAFolderFul(1);
  EXPECT_EQ(it.fGetOneFolderful(1), nullptr);
  // A freed folder is passed over by the file pass and by the detailed list, which leaves the one
  // file of the head.
  EXPECT_EQ(PassNames(), (std::vector<std::string>{U8(head) + "a"}));
  it.BuildDetailedList();
  EXPECT_EQ(it.DetailedListOfAllFiles->Count(), 1);

  it.Clear();
  EXPECT_EQ(it.Dirs().Count(), 0);
  EXPECT_EQ(it.TotalFiles(), 0);
  // Clear empties Dirs and the total but not the folder count, so DirCount must not be used as a
  // bound for Dirs after it.
  EXPECT_EQ(it.DirCount(), 2);
  int events = 0;
  it.OnProcessingAFolder = [&](const String&, int32_t, int32_t, int32_t) { ++events; };
  it.OnBuildingDetailedList = [&](const String&) { ++events; };
  it.ProcessAllFilesFound();
  it.BuildDetailedList();
  // With nothing to go through, neither operation announces a folder, and the lookups below return
  // empty results instead of failing.
  EXPECT_EQ(events, 0);
  EXPECT_EQ(it.DetailedListOfAllFiles->Count(), 0);
  EXPECT_EQ(U8(it.FoundMatch(u"a")), "");
  EXPECT_EQ(it.FoundMatchesWildcarded(u"*")->Count(), 0);
}

TEST(IteratorComponent, Defaults) {
  Rtl::TComponent owner(nullptr);
  // Constructed with an owner, so the test must not delete it. No walk is run; these are the
  // values a host sees before setting anything.
  auto* it = new TFileAndDirIterator(&owner);  // freed by its owner
  EXPECT_FALSE(it->ProcessingFiles());
  EXPECT_TRUE(it->ReadZipfiles());
  EXPECT_FALSE(it->IncludeSubFolders() || it->TreatZipsLikeAnyOtherFile() || it->AcceptHiddenFiles() ||
               it->AcceptSystemFiles());
  EXPECT_EQ(it->SortOrder(), TMySearchRecSort::srName);
  EXPECT_EQ(U8(it->HeadDir()), U8(Rtl::GetTempDir()));
  EXPECT_EQ(U8(it->Favourites()), U8(Rtl::GetTempDir()) + "favourite files.txt");
  // The three masks are joined into one string: "*.*" three times over reads "*.**.**.*".
  EXPECT_EQ(U8(it->FileMask() + it->DirMask() + it->ZipMask()), "*.**.**.*");
}

}  // namespace
