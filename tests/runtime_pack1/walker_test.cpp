// The directory walker on its own: what its search reports, what a folder's
// listing holds, and how a folder that cannot be entered is told.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Perusedir.h"
#include "RowName.h"
#include "TempDir.h"
#include "Unprivileged.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"

namespace {

namespace fs = std::filesystem;
using Perusedir::TFolderful;
using Perusedir::TPeruseDir;
using Rtl::String;

// Builds a fresh walker for each caller, so the FoldersFound and FolderProblems counts checked
// later come from one test's work alone.
std::unique_ptr<TPeruseDir> AllFilesWalker() {
  return std::make_unique<TPeruseDir>(u"*.*", u"*.*", u"*.*", u"", u"", false, false, false, false);
}

std::string U8(const String& s) { return Rtl::ToUtf8(s); }

// The folders the search reports, relative to head, in name order.
std::vector<std::string> Search(TPeruseDir& walker, const String& head) {
  // Filled by the callback while ProcessAllSubDirectories runs, so it is complete once that call
  // returns.
  std::vector<std::string> found;
  // The head's length is measured after U8, in the same UTF-8 bytes as the reported folder, so a
  // head with non-ASCII characters is still cut at the right place. The head has to end in its
  // separator: with the head "/x/" a report of "/x/a/b/" becomes "a/b/".
  walker.DirFoundProc = [&](const String& dir) { found.push_back(U8(dir).substr(U8(head).size())); };
  walker.ProcessAllSubDirectories(head);
  // A file system hands out entries in no fixed order, so the result is sorted before it is
  // compared with a literal list.
  std::sort(found.begin(), found.end());
  return found;
}

// Two links test the search in different ways. Following link-to-a would report the contents of a
// second time under another name, and following loop-to-head would lead back to the start and down
// again without end. The expected list and the count of 3 leave room for neither.
TEST(WalkerSearch, ReportsEachFolderBelowTheHeadOnceAndFollowsNoLink) {
  QxTest::TempDir tmp;
  const fs::path head = Rtl::ToPath(tmp.Path());
  fs::create_directories(head / "a" / "b");
  fs::create_directories(head / "c");
  fs::create_directory_symlink(head / "a", head / "link-to-a");
  fs::create_directory_symlink(head, head / "a" / "b" / "loop-to-head");
  auto walker = AllFilesWalker();
  EXPECT_EQ(Search(*walker, tmp.Path()), (std::vector<std::string>{"a/", "a/b/", "c/"}));
  EXPECT_EQ(walker->FoldersFound, 3);
}

// Links met below a head are not followed, but a head the caller names is accepted even if it is a
// link itself. The search must then find sub through it, and EnterFolder and FillList must work on
// the same path without throwing. The listing's contents are not checked, as the folder holds only
// a subfolder.
TEST(WalkerSearch, AHeadThatIsALinkIsTakenAsGiven) {
  QxTest::TempDir tmp;
  const fs::path real = Rtl::ToPath(tmp.Path()) / "real";
  fs::create_directories(real / "sub");
  fs::create_directory_symlink(real, Rtl::ToPath(tmp.Path()) / "head");
  const String head = tmp.File("head/");
  auto walker = AllFilesWalker();
  EXPECT_EQ(Search(*walker, head), (std::vector<std::string>{"sub/"}));
  walker->EnterFolder(head);
  TFolderful listing(head);
  EXPECT_NO_THROW(listing.FillList(walker.get()));
}

// Only regular files are listed, a link to one with the size and time of the
// file it names; links that name nothing or a folder, folders, fifos and
// sockets never are.
TEST(WalkerListing, HoldsRegularFilesAndLinksToThem) {
  // The two regular files differ in length, 3 and 10 bytes, so a size tells which file it came
  // from. A symbolic link's own size is the length of the path stored in it, which here is longer
  // than the 10 characters of target.dat, so a Size of 10 can only be the target's.
  QxTest::TempDir tmp;
  const fs::path dir = Rtl::ToPath(tmp.Path());
  tmp.Write("plain.txt", "abc");
  tmp.Write("target.dat", "0123456789");
  fs::create_symlink(dir / "target.dat", dir / "to-target.txt");
  fs::create_symlink(dir / "missing", dir / "dangling.txt");
  fs::create_directory(dir / "folder.txt");
  fs::create_directory_symlink(dir / "folder.txt", dir / "to-folder.txt");
  // The entries that must be left out also end in .txt, so it is their kind and not their
  // extension that keeps them off the list.
  ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockName = (dir / "socket.txt").string();
  // sun_path is a short fixed array. Strictly less leaves one byte for the terminating zero, which
  // comes from the zeroed addr, because std::string::copy writes none.
  ASSERT_LT(sockName.size(), sizeof addr.sun_path);
  sockName.copy(addr.sun_path, sockName.size());
  // Binding is what makes socket.txt appear in the folder, so it has to come before FillList.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  auto walker = AllFilesWalker();
  walker->EnterFolder(tmp.Path());
  TFolderful listing(tmp.Path());
  listing.FillList(walker.get());
  ::close(sock);

  std::vector<std::string> names;
  // Sorting by name fixes the indexes used below: 0 is plain.txt, 1 is target.dat and 2 is the
  // link.
  listing.fSetSort(Perusedir::TMySearchRecSort::srName);
  for (int32_t j = 0; j < listing.fGetTotalFiles(); ++j) names.push_back(U8(listing.fGetAShortName(j)));
  ASSERT_EQ(names, (std::vector<std::string>{"plain.txt", "target.dat", "to-target.txt"}));
  EXPECT_EQ(listing.fGetASearchRec(0).Size, 3);
  EXPECT_EQ(listing.fGetASearchRec(2).Size, 10);
  EXPECT_EQ(listing.fGetASearchRec(2).Time, listing.fGetASearchRec(1).Time);
  EXPECT_EQ(U8(listing.fGetAFullname(2)), U8(tmp.Path()) + "to-target.txt");
}

// Ties in size, date or extension fall back to the name order.
TEST(WalkerListing, OrdersWithTiesByName) {
  // C.txt is made the odd one out twice: it has two bytes where the others have one, and a date a
  // year earlier. The other three tie in both, so their places depend on the name order alone.
  QxTest::TempDir tmp;
  for (const char* name : {"b.txt", "a.doc", "C.txt", "d.doc"})
    tmp.Write(name, std::string(name[0] == 'C' ? 2 : 1, 'x'));
  const double sameDay = Rtl::EncodeDateTime(2020, 1, 1, 0, 0, 0, 0);
  for (const char* name : {"b.txt", "a.doc", "d.doc"}) Rtl::FileSetDateTime(tmp.File(name), sameDay);
  Rtl::FileSetDateTime(tmp.File("C.txt"), Rtl::EncodeDateTime(2019, 1, 1, 0, 0, 0, 0));
  auto walker = AllFilesWalker();
  walker->EnterFolder(tmp.Path());
  TFolderful listing(tmp.Path());
  listing.FillList(walker.get());
  // The extension row also shows that names compare without regard to case: among the .txt files
  // b.txt comes before C.txt, whereas by character code 'C' (0x43) would come before 'b' (0x62).
  const struct {
    Perusedir::TMySearchRecSort order;
    std::vector<std::string> expected;
  } cases[] = {
      {Perusedir::TMySearchRecSort::srSize, {"a.doc", "b.txt", "d.doc", "C.txt"}},
      {Perusedir::TMySearchRecSort::srDate, {"C.txt", "a.doc", "b.txt", "d.doc"}},
      {Perusedir::TMySearchRecSort::srExtension, {"a.doc", "d.doc", "b.txt", "C.txt"}},
  };
  for (const auto& c : cases) {
    // From the reverse order, so that a sort that leaves ties as they come
    // shows.
    listing.fSetSort(Perusedir::TMySearchRecSort::srNameDescending);
    listing.fSetSort(c.order);
    std::vector<std::string> names;
    for (int32_t j = 0; j < listing.fGetTotalFiles(); ++j) names.push_back(U8(listing.fGetAShortName(j)));
    EXPECT_EQ(names, c.expected) << "order " << static_cast<int>(c.order);
  }
}

// A folder that has gone or been replaced since the search found it is left
// out without a word; one that cannot be read is reported once, however
// often it is tried. Either way it is not entered.
struct EnterCase {
  const char* name;
  // Gets the folder's path without a trailing separator. It is a plain function pointer, so the
  // lambdas in the table cannot capture anything and must derive other paths from the argument.
  void (*change)(const fs::path& folder);
  // Whether OnFolderProblem is expected to be called, once over the whole case.
  bool reported;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EnterCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

class WalkerEnter : public ::testing::TestWithParam<EnterCase> {};

TEST_P(WalkerEnter, TellsAFolderThatCannotBeEnteredAtMostOnce) {
  const EnterCase& c = GetParam();
  QxTest::TempDir tmp;
  fs::create_directories(Rtl::ToPath(tmp.Path()) / "sub");
  tmp.Write("sub/f.txt", "f");
  // Permission bits do not hold root back, so the "not readable" row would prove nothing if the
  // body ran as root. The tree is handed over first, because the body renames, removes and creates
  // entries in it.
  QxTest::GiveToUnprivileged(U8(tmp.Path()));
  // The body tells its result by number: 10 if the search did not find sub, 11 if TryEnterFolder
  // succeeded, 12 if EnterFolder returned without throwing, 13 if the reports were wrong, and 0 if
  // all went as expected.
  const int outcome = QxTest::RunUnprivileged([&] {
    auto walker = AllFilesWalker();
    int reports = 0;
    walker->OnFolderProblem = [&](const String&, const String&) { ++reports; };
    const String sub = tmp.File("sub/");
    if (Search(*walker, tmp.Path()) != std::vector<std::string>{"sub/"}) return 10;
    // For a path ending in a separator parent_path only drops that separator, giving ".../sub".
    // Passed as it stands, the rows' own f.parent_path() would yield sub itself, and "moved" would
    // land inside the folder being moved.
    c.change(Rtl::ToPath(sub).parent_path());
    // Two rounds with two calls each make four failed attempts, which must still add up to one
    // report at most.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (walker->TryEnterFolder(sub) == 0) return 11;
      try {
        walker->EnterFolder(sub);
        return 12;
      } catch (const Rtl::EOSError&) {
      }
    }
    // The conditional operator binds last, so 0 needs both comparisons to hold: the callback ran
    // as often as the row says, and the walker's own count agrees with it.
    return reports == (c.reported ? 1 : 0) && walker->FolderProblems == reports ? 0 : 13;
  });
  EXPECT_EQ(outcome, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WalkerEnter,
    ::testing::Values(EnterCase{"removed", [](const fs::path& f) { fs::remove_all(f); }, false},
                      EnterCase{"replaced by a file",
                                [](const fs::path& f) {
                                  // The name must be free before the stream can create a regular
                                  // file there. The temporary stream is closed at the end of its
                                  // statement, so the file is in place before the walker tries it.
                                  fs::remove_all(f);
                                  std::ofstream(f) << "not a folder";
                                },
                                false},
                      EnterCase{"replaced by a link to a folder",
                                [](const fs::path& f) {
                                  // The link leads to the very folder the search found, intact
                                  // under another name, so only the link itself can be the reason
                                  // for refusing it.
                                  fs::rename(f, f.parent_path() / "moved");
                                  fs::create_directory_symlink(f.parent_path() / "moved", f);
                                },
                                false},
                      EnterCase{"replaced by another folder",
                                [](const fs::path& f) {
                                  // Moving the old folder aside, not deleting it, keeps its inode
                                  // in use, so the new folder cannot be given the same number and
                                  // the two are sure to differ.
                                  fs::rename(f, f.parent_path() / "moved");
                                  fs::create_directory(f);
                                },
                                false},
                      EnterCase{"not readable", [](const fs::path& f) { fs::permissions(f, fs::perms::none); }, true}),
    QxTest::RowName());

}  // namespace
