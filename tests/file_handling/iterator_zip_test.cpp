// Zip archives met by the walk: extraction into the cache, reuse, and the
// refusals of hostile and damaged archives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MyFileHandling.h"
#include "TempDir.h"
#include "iterator_test_util.h"
#include "iterator_zip_bytes.h"
#include "zip_test_temp.h"
#include "rtl/Paths.h"

using IteratorTest::TZipBytesEntry;
using IteratorTest::ZipBytes;
using MyFileHandling::TFileAndDirIterator;
using Perusedir::TMySearchRec;
using IteratorTest::U8;
using Rtl::String;

namespace {

// A zip problem as UTF-8 text. The entry is empty when the archive as a whole is at fault rather
// than one entry in it.
struct Problem {
  std::string entry, reason;
};

// Runs archives through the whole iterator and records what its callbacks report. The vectors grow
// from walk to walk, because Walk clears none of them; a test that walks twice must clear them or
// index into the first walk's part.
class IteratorZip : public ::testing::Test {
protected:
  void SetUp() override {
    it.SetHeadDir(tmp.Path());
    // Both vectors are pushed together, so one index serves both until a test clears only one of
    // them.
    it.OnZipProblem = [this](Perusedir::TPeruseDir* w) {
      problems.push_back({U8(w->LastZipProblem.EntryName), U8(w->LastZipProblem.Reason)});
      problemZips.push_back(U8(w->LastZipProblem.ZipFile));
    };
    it.OnDoneFileIterating = [this](int32_t n) { zipsExamined = n; };
  }
  // Short name -> record, in pass order.
  std::vector<std::string> Walk() {
    // Two steps: the first finds the files, the second hands each one to OnProcessingAFile. That
    // handler captures the local names by reference, so it has to be set anew in each call.
    it.IterateFindingFiles();
    std::vector<std::string> names;
    it.OnProcessingAFile = [&](const String& full, TMySearchRec& sr) {
      names.push_back(U8(sr.Name));
      fullNames.push_back(U8(full));
      records.push_back(sr);
    };
    it.ProcessAllFilesFound();
    return names;
  }
  // Declared before redirect and the iterator because redirect's path is built from it; members
  // are destroyed in reverse order, so it also outlives both.
  QxTest::TempDir tmp;
  // The cache of extracted archives, in the test's own temporary folder.
  IteratorTest::TTempFolderRedirect redirect{Rtl::ToPath(tmp.File(".tmp"))};
  TFileAndDirIterator it{nullptr};
  std::vector<Problem> problems;
  std::vector<std::string> problemZips;
  std::vector<std::string> fullNames;
  std::vector<TMySearchRec> records;
  // Starts at -1, so a test that expects 0 also proves that the callback ran.
  int32_t zipsExamined = -1;
};

TEST_F(IteratorZip, EntriesAreExtractedListedAndReused) {
  tmp.Write("a.txt", "plain");
  // Four entries: two that match the mask, a bare folder, and skip.doc, which the mask leaves out.
  tmp.Write("pack.zip", ZipBytes({{"one.txt", "first"}, {"dir/", ""}, {"dir/two.txt", "second!"}, {"skip.doc", "no"}}));
  it.SetZipMask(u"*.txt");
  std::vector<std::string> started, read;
  it.OnZipStartReading = [&](const String& zip, int32_t n) { started.push_back(U8(zip) + " " + std::to_string(n)); };
  it.OnZipReading = [&](const String&, const String& entry) { read.push_back(U8(entry)); };

  EXPECT_EQ(Walk(), (std::vector<std::string>{"a.txt", "one.txt", "two.txt"}));
  std::string zip = U8(tmp.Path()) + "pack.zip";
  EXPECT_EQ(started, (std::vector<std::string>{zip + " 4"}));
  // The count of 4 above takes in the folder entry, but only the three files are announced as
  // read. skip.doc is among them although the mask keeps it out of the listing.
  EXPECT_EQ(read, (std::vector<std::string>{"one.txt", "dir/two.txt", "skip.doc"}));
  EXPECT_EQ(zipsExamined, 1);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(U8(records[1].ZipFile), zip);
  EXPECT_EQ(U8(records[2].ZipEntryName), "dir/two.txt");
  EXPECT_EQ(records[2].Size, 7);
  EXPECT_EQ(QxTest::ReadAll(Rtl::FromUtf8(fullNames[1])), "first");
  EXPECT_EQ(QxTest::ReadAll(Rtl::FromUtf8(fullNames[2])), "second!");
  // The lookup ignores case and gives the path of the extracted copy, not a path inside the
  // archive.
  EXPECT_EQ(U8(it.FoundMatch(u"TWO.TXT")), fullNames[2]);
  // Shown under the archive; a file on disk as it is.
  const Perusedir::TFolderful* listing = it.fGetOneFolderful(0);
  ASSERT_NE(listing, nullptr);
  std::vector<std::string> shown;
  for (int32_t j = 0; j < listing->fGetTotalFiles(); ++j) shown.push_back(U8(listing->fGetAShownName(j)));
  // An entry is shown as the archive's path, a slash and the entry's full name, so two.txt keeps
  // its dir/ here though its short name lacks it.
  EXPECT_EQ(shown, (std::vector<std::string>{U8(tmp.Path()) + "a.txt", zip + "/one.txt", zip + "/dir/two.txt"}));
  EXPECT_EQ(U8(MyFileHandling::ShownName(Rtl::FromUtf8(fullNames[2]), records[2])), zip + "/dir/two.txt");
  EXPECT_EQ(U8(MyFileHandling::ShownName(Rtl::FromUtf8(fullNames[0]), records[0])), fullNames[0]);

  // A later walk finds the copies already there.
  struct stat before{}, after{};
  // The second walk appends to fullNames, so index 1 still means the first walk's copy of one.txt.
  ASSERT_EQ(::stat(fullNames[1].c_str(), &before), 0);
  std::vector<std::string> again = Walk();
  ASSERT_EQ(::stat(fullNames[1].c_str(), &after), 0);
  // A copy extracted to a new file would have another inode number.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(IteratorZip, ArchiveIsAnOrdinaryFileWhenAsked) {
  tmp.Write("pack.zip", ZipBytes({{"one.txt", "first"}}));
  tmp.Write("b.txt", "");
  it.SetTreatZipsLikeAnyOtherFile(true);
  EXPECT_EQ(Walk(), (std::vector<std::string>{"b.txt", "pack.zip"}));
  EXPECT_EQ(zipsExamined, 0);
  it.SetTreatZipsLikeAnyOtherFile(false);
  // one.txt would match the mask set next, so its absence from the result shows that the archive
  // was not opened.
  it.SetReadZipfiles(false);
  it.SetFileMask(u"*.txt");
  EXPECT_EQ(Walk(), (std::vector<std::string>{"b.txt"}));
}

TEST_F(IteratorZip, EntriesNamedOrFiledWithADotFollowAcceptHiddenFiles) {
  tmp.Write("pack.zip", ZipBytes({{"plain.txt", "p"},
                                  {".hidden.txt", "h"},
                                  {".git/config", "c"},
                                  {"notes/.drafts/draft.txt", "d"},
                                  {"notes/a.b/ok.txt", "o"}}));
  // A leading dot on the entry or on any folder above it hides the entry; a dot inside a name, as
  // in a.b, does not. The expected order is by short name, not by place in the archive: plain.txt
  // is stored first and listed last.
  const std::pair<bool, std::vector<std::string>> cases[] = {
      {false, {"ok.txt", "plain.txt"}},
      {true, {".hidden.txt", "config", "draft.txt", "ok.txt", "plain.txt"}},
  };
  for (const auto& [hidden, expected] : cases) {
    it.SetAcceptHiddenFiles(hidden);
    records.clear();
    EXPECT_EQ(Walk(), expected) << "hidden " << hidden;
    // An entry hidden only through its folder, such as config under .git, must carry faHidden as
    // well.
    for (const TMySearchRec& r : records)
      EXPECT_EQ((r.Attr & Rtl::faHidden) != 0, r.Name != u"ok.txt" && r.Name != u"plain.txt") << U8(r.ZipEntryName);
  }
  EXPECT_TRUE(problems.empty());
}

TEST_F(IteratorZip, HostileEntriesAreRefusedAndReported) {
  // One entry per trick: climbing out with "..", an absolute path, a symbolic link (mode 0120777)
  // whose content is its target, a declared size 16 bytes short of 4 GiB over four real bytes, and
  // a line break in the name. ok.txt comes last, so listing it shows that a refusal does not end
  // the archive.
  tmp.Write("evil.zip", ZipBytes({{"../x", "up"},
                                  {"/tmp/qx-absolute-x", "root"},
                                  {"ln", "/etc/passwd", 0120777},
                                  {"big.txt", "tiny", 0100644, int64_t{0xFFFFFFF0}},
                                  {"two\nlines.txt", "nl"},
                                  {"ok.txt", "fine"}}));
  EXPECT_EQ(Walk(), (std::vector<std::string>{"ok.txt"}));
  std::vector<std::string> refused;
  for (const auto& p : problems) {
    refused.push_back(p.entry);
    EXPECT_FALSE(p.reason.empty());
  }
  EXPECT_EQ(refused, (std::vector<std::string>{"../x", "/tmp/qx-absolute-x", "ln", "big.txt", "two\nlines.txt"}));
  // Each for its own reason: a line break does not lead anywhere.
  EXPECT_EQ(problems[0].reason, "The entry's name leads outside its folder");
  EXPECT_EQ(problems[4].reason, "The entry's name holds a control character");
  // Cutting the six characters of "ok.txt" leaves the archive's folder in the cache with its
  // trailing slash, which is where the refused names would have been resolved.
  std::string folder = fullNames[0].substr(0, fullNames[0].size() - 6);
  EXPECT_FALSE(std::filesystem::exists(folder + "../x"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/qx-absolute-x"));
  EXPECT_FALSE(std::filesystem::exists(folder + "ln"));
  EXPECT_FALSE(std::filesystem::exists(folder + "big.txt"));
}

// Names that lead to one copy: each such entry is refused, none is listed
// with another's bytes, and the archive's other entries are listed as usual,
// also by a later walk that finds copies in the cache.
TEST_F(IteratorZip, EntriesThatWouldShareACopyAreRefused) {
  // A doubled slash counts as one on disk, so each pair names a single file. The first pair
  // differs in size, 20 against 28 bytes; the second has 11 bytes on both sides, so comparing
  // sizes could not tell those two apart. The doubled slash comes first in one pair and second in
  // the other.
  tmp.Write("pack.zip", ZipBytes({{"a//c.txt", std::string(20, '1')},
                                  {"a/c.txt", std::string(28, '2')},
                                  {"b/d.txt", "same size 1"},
                                  {"b//d.txt", "same size 2"},
                                  {"a/e.txt", "own"}}));
  for (int walk = 0; walk < 2; ++walk) {
    // Both vectors are emptied so that the second round, which meets the cache the first one
    // filled, is judged on its own results.
    problems.clear();
    fullNames.clear();
    EXPECT_EQ(Walk(), (std::vector<std::string>{"e.txt"})) << "walk " << walk;
    ASSERT_EQ(fullNames.size(), 1u);
    EXPECT_EQ(QxTest::ReadAll(Rtl::FromUtf8(fullNames[0])), "own");
    std::vector<std::string> refused;
    for (const auto& p : problems) refused.push_back(p.entry);
    EXPECT_EQ(refused, (std::vector<std::string>{"a//c.txt", "a/c.txt", "b/d.txt", "b//d.txt"}));
    EXPECT_NE(problems[0].reason.find("same name"), std::string::npos) << problems[0].reason;
  }
}

TEST_F(IteratorZip, DamagedArchiveIsReportedAndTheWalkGoesOn) {
  // Begins with the signature of a zip's local file header, but no valid archive follows.
  tmp.Write("bad.zip", "PK\x03\x04 this is not really an archive");
  tmp.Write("sub/good.txt", "x");
  it.SetIncludeSubFolders(true);
  EXPECT_EQ(Walk(), (std::vector<std::string>{"good.txt"}));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].entry, "");
  EXPECT_EQ(problemZips[0], U8(tmp.Path()) + "bad.zip");
  // A damaged archive still counts as examined.
  EXPECT_EQ(zipsExamined, 1);
}

TEST(PeruseDirZip, EntriesAboveTheSizeLimitAreRefused) {
  QxTest::TempDir tmp;
  // With the limit of 6 set below, small.txt passes with 4 bytes and large.txt fails with 10.
  // liar.txt declares 5 but holds 100, so a check of the declared size alone would let it through.
  tmp.Write("head/pack.zip", ZipBytes({{"small.txt", "1234"},
                                       {"large.txt", "0123456789"},
                                       {"liar.txt", std::string(100, 'z'), 0100644, 5}}));
  Perusedir::TPeruseDir walker(u"*.*", u"*.*", u"*.*", u"", u"", true, false, false, false);
  walker.ZipCacheFolder = tmp.File("cache");
  walker.MaxZipEntrySize = 6;
  std::vector<std::string> refused;
  walker.OnZipProblem = [&](Perusedir::TPeruseDir* w) { refused.push_back(U8(w->LastZipProblem.EntryName)); };
  Perusedir::TFolderful listing(tmp.File("head"));
  listing.FillList(&walker);
  ASSERT_EQ(listing.fGetTotalFiles(), 1);
  EXPECT_EQ(U8(listing.fGetAShortName(0)), "small.txt");
  EXPECT_EQ(refused, (std::vector<std::string>{"large.txt", "liar.txt"}));
  EXPECT_EQ(QxTest::ReadAll(listing.fGetAFullname(0)), "1234");
  // rfind from position 0 is a test for a prefix: the copy must lie under ZipCacheFolder.
  EXPECT_EQ(U8(listing.fGetAFullname(0)).rfind(U8(tmp.File("cache/")), 0), 0u);
}

}  // namespace
