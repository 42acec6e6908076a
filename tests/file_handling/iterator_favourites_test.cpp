// The favourites file: layout, round trip, other tools' files, damaged and
// hostile files, and saving that never loses the previous file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MyFileHandling.h"
#include "My_types.h"
#include "My_types_mini.h"
#include "TempDir.h"
#include "iterator_test_util.h"
#include "Useful_classes.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Paths.h"

using MyFileHandling::TFileAndDirIterator;
using Perusedir::TMySearchRecSort;
using IteratorTest::U8;
using IteratorTest::Names;
using Rtl::String;

namespace {

// Copies the four bytes as they lie in memory, so the result is low byte first only on a
// little-endian machine, which these tests take for granted.
std::string Le32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// The length prefix counts UTF-16 units, not bytes, and no terminator follows: "*" takes 4 + 2 = 6
// bytes, "*.txt" takes 4 + 10 = 14.
std::string Str(const std::u16string& s) {
  return Le32(static_cast<int32_t>(s.size())) + std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// Expects ReadFavourites to fail with "Cannot read: " and the file's name.
void ExpectCannotRead(TFileAndDirIterator& it) {
  // A return of either true or false counts as a failure here; refusal by return value is a
  // different outcome, which some tests below expect instead.
  try {
    it.ReadFavourites();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::Exception& e) {
    EXPECT_EQ(U8(e.Message()), "Cannot read: " + U8(it.Favourites()));
  }
}

// The iterator is declared after the temporary folder and so is destroyed before it, while the
// files it names still exist.
class Favourites : public ::testing::Test {
protected:
  void SetUp() override {
    fav = tmp.File("fav.bin");
    it.SetFavourites(fav);
  }
  // The tool number is a global that one test changes. It is reset here because TearDown also runs
  // after a failed ASSERT, so the value cannot leak into the next test.
  void TearDown() override { My_types_mini::current_tool_var = 0; }
  // Leaves three listings in the order head, one, two, with 2 + 1 + 2 = 5 files. Each file's size
  // differs (1 to 5 bytes), so sizes identify files and the sort by size has no ties.
  void WalkThreeFolders() {
    tmp.Write("tree/a.txt", "1");
    tmp.Write("tree/b.txt", "22");
    tmp.Write("tree/one/c.txt", "333");
    tmp.Write("tree/two/d.txt", "4444");
    tmp.Write("tree/two/e.txt", "55555");
    it.SetHeadDir(tmp.File("tree"));
    it.SetIncludeSubFolders(true);
    it.SetSortOrder(TMySearchRecSort::srSize);
    it.SetFileMask(u"*.txt");
    it.SetDirMask(u"*");
    it.SetReadZipfiles(false);
    it.IterateFindingFiles();
  }
  QxTest::TempDir tmp;
  String fav;
  TFileAndDirIterator it{nullptr};
};

TEST_F(Favourites, FreshComponentWritesTheDocumentedBytes) {
  ASSERT_TRUE(it.SaveFavourites());
  // Layout: 4 bytes of signature, 2 single-byte settings, 4 bytes of total files, 1 byte of sort
  // order, then three strings and the folder count. The fixed part is 11 bytes, which other tests
  // use as an offset. The explicit length 2 keeps the zero byte that a plain literal would end at.
  std::string expected = Le32(My_types::CurrentSignature[0]) + std::string("\x01\x00", 2) + Le32(0) + "\x01" +
                         Str(Rtl::GetTempDir()) + Str(u"*.*") + Str(u"*.*") + Le32(0);
  EXPECT_EQ(QxTest::ReadAll(fav), expected);

  TFileAndDirIterator other(nullptr);
  other.SetFavourites(fav);
  // A different head is set first, so the comparison below can only pass if reading replaced it.
  other.SetHeadDir(u"/somewhere/else");
  EXPECT_TRUE(other.ReadFavourites());
  EXPECT_EQ(U8(other.HeadDir()), U8(Rtl::GetTempDir()));
  EXPECT_EQ(other.Dirs().Count(), 0);
  EXPECT_EQ(other.TotalFiles(), 0);
}

TEST_F(Favourites, RoundTripGivesTheSameResult) {
  WalkThreeFolders();
  it.BuildDetailedList();
  ASSERT_TRUE(it.SaveFavourites());

  TFileAndDirIterator other(nullptr);
  other.SetFavourites(fav);
  ASSERT_TRUE(other.ReadFavourites());
  EXPECT_EQ(Names(other.Dirs()), Names(it.Dirs()));
  EXPECT_EQ(other.DirCount(), 3);
  EXPECT_EQ(other.TotalFiles(), 5);
  EXPECT_EQ(other.SortOrder(), TMySearchRecSort::srSize);
  EXPECT_EQ(U8(other.HeadDir()), U8(it.HeadDir()));
  EXPECT_EQ(U8(other.DirMask()), "*");
  EXPECT_EQ(U8(other.FileMask()), "*.txt");
  EXPECT_FALSE(other.ReadZipfiles());
  EXPECT_TRUE(other.IncludeSubFolders());
  other.BuildDetailedList();
  EXPECT_EQ(Names(*other.DetailedListOfAllFiles), Names(*it.DetailedListOfAllFiles));
  // The number is zero-based over the whole result: the two folders before this one hold 2 + 1
  // files, so its first file is number 3.
  EXPECT_EQ(other.fGetOneFolderful(2)->FirstFileNum, 3);
  EXPECT_EQ(other.fGetOneFolderful(2)->fGetASearchRec(1).Size, 5);

  // An emptied slot comes back as an empty listing.
  it.FreeAFolderFul(1);
  ASSERT_TRUE(it.SaveFavourites());
  ASSERT_TRUE(other.ReadFavourites());
  ASSERT_NE(other.fGetOneFolderful(1), nullptr);
  EXPECT_EQ(other.fGetOneFolderful(1)->fGetTotalFiles(), 0);
  EXPECT_EQ(other.fGetOneFolderful(2)->fGetTotalFiles(), 2);
}

TEST_F(Favourites, AnotherToolsFileIsRefusedWithoutError) {
  WalkThreeFolders();
  ASSERT_TRUE(it.SaveFavourites());
  // The file was saved under tool 0, so its signature no longer matches. The refusal empties the
  // folder list and the total, but DirCount keeps the 3 from the walk.
  My_types_mini::current_tool_var = 1;
  EXPECT_FALSE(it.ReadFavourites());
  EXPECT_EQ(it.Dirs().Count(), 0);
  EXPECT_EQ(it.TotalFiles(), 0);
  EXPECT_EQ(it.DirCount(), 3);
}

TEST_F(Favourites, EveryTruncationIsACleanReadError) {
  WalkThreeFolders();
  ASSERT_TRUE(it.SaveFavourites());
  const std::string whole = QxTest::ReadAll(fav);
  // One reader serves every length, so a result left over from the previous round would show up in
  // the counts.
  TFileAndDirIterator reader(nullptr);
  reader.SetFavourites(tmp.File("cut.bin"));
  // Runs from an empty file up to one that lacks only its last byte.
  for (size_t n = 0; n < whole.size(); ++n) {
    tmp.Write("cut.bin", whole.substr(0, n));
    SCOPED_TRACE(n);
    ExpectCannotRead(reader);
    EXPECT_LE(reader.Dirs().Count(), 3);
    EXPECT_EQ(reader.DirCount(), reader.Dirs().Count());
  }
  // Cut inside the last listing: the folders before it were read.
  tmp.Write("cut.bin", whole.substr(0, whole.size() - 3));
  // The third folder's name comes before its listing, so it is already counted although the
  // listing itself is cut short.
  ExpectCannotRead(reader);
  EXPECT_EQ(reader.Dirs().Count(), 3);
  ASSERT_NE(reader.fGetOneFolderful(1), nullptr);
  EXPECT_EQ(reader.fGetOneFolderful(1)->fGetTotalFiles(), 1);
  reader.BuildDetailedList();  // holds what was read, without failing
}

TEST_F(Favourites, HostileCountsNeverAllocateFromTheFile) {
  // A valid start up to and including the sort order; the next thing read is the head folder's
  // string, so a length appended here is taken as that string's.
  const std::string head = Le32(My_types::CurrentSignature[0]) + std::string("\x01\x01", 2) + Le32(1) + "\x01";
  const std::string masks = Str(u"/h/") + Str(u"*") + Str(u"*");
  // Written low byte first, the number gives the bytes QXFL, the mark that opens each listing; the
  // version and an 8-byte length follow in the cases below. The length 0x10 is 16, exactly the
  // four 4-byte values after it, so in that case only the file count is out of range.
  const std::string listingHead = Le32(0x4C465851) + std::string("\x01\x00", 2);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"random bytes", "\x93\x11\xfe\x07 random garbage of no tool at all"},
      {"huge string length", head + Le32(0x7FFFFFFF)},
      {"negative string length", head + Le32(-2)},
      {"huge folder count", head + masks + Le32(0x7FFFFFFF)},
      {"negative folder count", head + masks + Le32(-1)},
      {"unknown sort order",
       Le32(My_types::CurrentSignature[0]) + std::string("\x01\x01", 2) + Le32(1) + "\x77" + masks + Le32(0)},
      {"huge listing length", head + masks + Le32(1) + Str(u"/h/") + listingHead + std::string(8, '\x7f')},
      {"huge file count", head + masks + Le32(1) + Str(u"/h/") + listingHead + std::string("\x10\0\0\0\0\0\0\0", 8) +
                              Le32(0) + Le32(0) + Le32(0) + Le32(0x7FFFFFFF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.bytes;
    // Four bytes are enough to compare a signature, so this is refused with false, whereas the
    // empty file is too short for one and raises the read error.
    if (std::string(c.what) == "random bytes") {
      tmp.Write("fav.bin", bytes);
      // Another tool's signature, as far as anyone can tell.
      EXPECT_FALSE(it.ReadFavourites());
      continue;
    }
    tmp.Write("fav.bin", bytes);
    ExpectCannotRead(it);
  }
}

TEST_F(Favourites, OverstatedTotalDoesNotSizeTheDetailedList) {
  tmp.Write("tree/only.txt", "1");
  it.SetHeadDir(tmp.File("tree"));
  it.IterateFindingFiles();
  ASSERT_TRUE(it.SaveFavourites());
  std::string bytes = QxTest::ReadAll(fav);
  // The total sits after 4 bytes of signature and 2 of settings, at offset 6. TotalFiles repeats
  // the stored figure unchecked, while the detailed list is built from the listings and holds the
  // one real file.
  bytes.replace(6, 4, Le32(0x7FFFFFFF));
  tmp.Write("fav.bin", bytes);
  ASSERT_TRUE(it.ReadFavourites());
  EXPECT_EQ(it.TotalFiles(), 0x7FFFFFFF);
  it.BuildDetailedList();
  EXPECT_EQ(Names(*it.DetailedListOfAllFiles), (std::vector<std::string>{U8(tmp.File("tree/only.txt"))}));
}

TEST_F(Favourites, ListingOfALaterVersionIsSkippedAndNamesStayInStep) {
  WalkThreeFolders();
  ASSERT_TRUE(it.SaveFavourites());
  std::string bytes = QxTest::ReadAll(fav);
  // The first listing's version field: after the settings, the count and the first name.
  size_t at = 11 + (4 + 2 * it.HeadDir().size()) + (4 + 2) + (4 + 10) + 4 + (4 + 2 * it.Dirs().Get(0).size()) + 4;
  ASSERT_EQ(bytes.substr(at - 4, 4), "QXFL");
  bytes[at] = 9;
  tmp.Write("fav.bin", bytes);
  TFileAndDirIterator other(nullptr);
  other.SetFavourites(fav);
  // False is returned although every folder name is read. The last listing comes back empty too,
  // though only the first one's version was altered.
  EXPECT_FALSE(other.ReadFavourites());
  EXPECT_EQ(Names(other.Dirs()), Names(it.Dirs()));
  EXPECT_EQ(other.fGetOneFolderful(2)->fGetTotalFiles(), 0);
}

TEST_F(Favourites, FailedSaveKeepsThePreviousFile) {
  tmp.Write("fav.bin", "the favourites saved before");
  for (int i = 0; i < 40; ++i) tmp.Write("tree/file number " + std::to_string(i) + ".txt", "");
  it.SetHeadDir(tmp.File("tree"));
  it.IterateFindingFiles();

  // Writes beyond 256 bytes fail (EFBIG); the signal is ignored so that the
  // failure shows as an error.
  struct rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered; the hard limit stays as it was, so the process may raise the
  // soft one again afterwards.
  struct rlimit small = old;
  small.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The message is kept and checked later: an ASSERT before the limit and the handler are restored
  // could return with the whole process still unable to write longer files. If nothing is thrown
  // it stays empty and the comparison fails.
  std::string message;
  try {
    it.SaveFavourites();
  } catch (const Rtl::Exception& e) {
    message = U8(e.Message());
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(message, "Cannot write to: " + U8(fav));
  EXPECT_EQ(QxTest::ReadAll(fav), "the favourites saved before");
  int entries = 0;
  // The iteration does not descend, and tree/ is a folder, so the favourites file is the only
  // regular file that may be counted.
  for (const auto& e : std::filesystem::directory_iterator(Rtl::ToPath(tmp.Path())))
    entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1);  // no half-written file left beside it

  ASSERT_TRUE(it.SaveFavourites());
  TFileAndDirIterator other(nullptr);
  other.SetFavourites(fav);
  EXPECT_TRUE(other.ReadFavourites());
  EXPECT_EQ(other.TotalFiles(), 40);
}

// Relative names, as a command line gives them: the head folder and the
// favourites file are both the caller's, and stay so through a walk.
TEST_F(Favourites, RelativeNamesMeanTheCallersCurrentFolder) {
  tmp.Write("c/a.txt", "1");
  // A decoy with the favourites file's own name, in a folder the walk enters. Were the walk to
  // leave that folder current, the save would overwrite it.
  tmp.Write("c/zz/notes.txt", "the user's own notes");
  const String before = Rtl::GetCurrentDir();
  ASSERT_TRUE(Rtl::SetCurrentDir(tmp.Path()));
  it.SetHeadDir(u"c");
  it.SetIncludeSubFolders(true);
  it.SetFavourites(u"notes.txt");
  it.IterateFindingFiles();
  const String during = Rtl::GetCurrentDir();
  // Results are stored and asserted only after the old current folder is restored, since a failed
  // ASSERT would return and leave later tests in the wrong folder.
  const bool saved = it.SaveFavourites();
  TFileAndDirIterator other(nullptr);
  other.SetFavourites(u"notes.txt");
  const bool read = other.ReadFavourites();
  Rtl::SetCurrentDir(before);

  EXPECT_EQ(U8(Rtl::IncludeTrailingPathDelimiter(during)), U8(tmp.Path()));
  ASSERT_TRUE(saved);
  EXPECT_EQ(QxTest::ReadAll(tmp.File("c/zz/notes.txt")), "the user's own notes");
  ASSERT_TRUE(read);
  EXPECT_EQ(other.TotalFiles(), 2);
  other.BuildDetailedList();
  EXPECT_EQ(Names(*other.DetailedListOfAllFiles), (std::vector<std::string>{"c/a.txt", "c/zz/notes.txt"}));
}

TEST_F(Favourites, MissingFilesRaiseThePlatformsFileErrors) {
  // The parent folder is missing, so neither creating nor opening the file can succeed.
  it.SetFavourites(tmp.File("no such folder/fav.bin"));
  EXPECT_THROW(it.SaveFavourites(), Rtl::EFCreateError);
  EXPECT_THROW(it.ReadFavourites(), Rtl::EFOpenError);
}

// A FIFO with no writer would block the open for ever.
TEST_F(Favourites, AFifoIsRefusedWithoutWaitingForAWriter) {
  const Rtl::String fifo = tmp.File("fav.fifo");
  ASSERT_EQ(::mkfifo(Rtl::ToUtf8(fifo).c_str(), 0600), 0);
  it.SetFavourites(fifo);
  try {
    it.ReadFavourites();
    ADD_FAILURE() << "no error";
  } catch (const Rtl::EFOpenError& e) {
    EXPECT_EQ(e.Message(), u"Cannot open file \"" + fifo + u"\": not a regular file");
  }
}

TEST(StreamStrings, RoundTripAndCheckedLengths) {
  Rtl::TMemoryStream s;
  // Ten UTF-16 units, so the stream must hold 4 bytes for the empty string and 4 + 20 for this
  // one, 28 in all.
  const String odd = u"caf\xDCE9 \xD800 end";  // lone surrogates survive
  Useful_classes::WriteAString(s, u"");
  Useful_classes::WriteAString(s, odd);
  s.SetPosition(0);
  EXPECT_EQ(Useful_classes::ReadAString(s), u"");
  EXPECT_EQ(Useful_classes::ReadAString(s), odd);
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(s.Size(), 8 + 2 * static_cast<int64_t>(odd.size()));

  // Four bytes follow the length, room for two units: 3 would need six bytes, -1 is no length at
  // all, and doubling 0x7FFFFFFF overflows 32 bits.
  for (int32_t bad : {-1, 3, 0x7FFFFFFF}) {
    std::string bytes = Le32(bad) + "abcd";
    Rtl::TBytesStream in(bytes.data(), static_cast<int64_t>(bytes.size()));
    EXPECT_THROW(Useful_classes::ReadAString(in), Rtl::EReadError) << bad;
  }
}

}  // namespace
