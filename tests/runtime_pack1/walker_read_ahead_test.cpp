// The walker's read-ahead: a listing made from what its helper threads read
// is the listing its own thread makes, and a folder whose entries changed
// after it was read ahead is read again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Perusedir.h"
#include "TempDir.h"
#include "rtl/String.h"

namespace {

using Perusedir::TFolderful;
using Perusedir::TPeruseDir;

struct Entry {
  std::string Name;
  int64_t Size;
  double Time;
  int32_t Attr;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) { *os << e.Name << " " << e.Size << " " << e.Time << " " << e.Attr; }

class ReadAhead : public testing::Test {
protected:
  void SetUp() override {
    for (int i = 0; i < 8; ++i) {
      const std::string f = "tree/f" + std::to_string(i) + "/";
      dir_.Write(f + "a.txt", "a");
      dir_.Write(f + "b.txt", "bb");
    }
    // What the masks, the kinds of entries and the attributes make of a folder.
    const std::filesystem::path odd = Rtl::ToPath(dir_.Path() + u"tree/f3");
    dir_.Write("tree/f3/c.dat", "not listed");
    dir_.Write("tree/f3/.hidden.txt", "not listed");
    dir_.Write("tree/f3/read-only.txt", "ro");
    std::filesystem::permissions(odd / "read-only.txt", std::filesystem::perms::owner_read);
    std::filesystem::create_symlink("b.txt", odd / "link.txt");
    std::filesystem::create_symlink("nowhere.txt", odd / "dangling.txt");
    ASSERT_EQ(::mkfifo((odd / "pipe.txt").c_str(), 0600), 0);
  }

  // A walker for *.txt whose helpers take every folder as settled: the tree
  // is only just made.
  std::unique_ptr<TPeruseDir> Walker(unsigned helpers) {
    auto w = std::make_unique<TPeruseDir>(u"*.txt", u"*.*", u"*.*", u"", u"", false, false, false, false);
    w->ReadAheadHelpers = helpers;
    w->ReadAheadSettledSeconds = -1e9;
    return w;
  }

  // The head and its folders in the order they are listed.
  std::vector<Rtl::String> Folders(TPeruseDir& w) {
    std::vector<Rtl::String> folders{Head()};
    w.DirFoundProc = [&](const Rtl::String& f) { folders.push_back(f); };
    w.ProcessAllSubDirectories(Head());
    std::sort(folders.begin(), folders.end());
    return folders;
  }

  static std::vector<Entry> Listing(TPeruseDir& w, const Rtl::String& folder) {
    w.EnterFolder(folder);
    TFolderful f(folder);
    f.FillList(&w);
    f.fSetSort(Perusedir::TMySearchRecSort::srName);
    std::vector<Entry> out;
    for (int32_t j = 0; j < f.fGetTotalFiles(); ++j) {
      const Perusedir::TMySearchRec& r = f.fGetASearchRec(j);
      out.push_back({Rtl::ToUtf8(r.Name), r.Size, r.Time, r.Attr});
    }
    return out;
  }

  // As the iterator lists a folder: entered with TryEnterFolder, which takes
  // what the search kept when the folder is unchanged since.
  static std::vector<Entry> ListingAsTheIteratorMakesIt(TPeruseDir& w, const Rtl::String& folder) {
    EXPECT_EQ(w.TryEnterFolder(folder), 0) << Rtl::ToUtf8(folder);
    return Listing(w, folder);
  }

  // The folders the search reports, in the order it reports them.
  static std::vector<Rtl::String> FoundInOrder(TPeruseDir& w, const Rtl::String& head) {
    std::vector<Rtl::String> found;
    w.DirFoundProc = [&](const Rtl::String& f) { found.push_back(f); };
    w.ProcessAllSubDirectories(head);
    return found;
  }

  static void WaitUntilAllAreRead(const TPeruseDir& w, size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (static_cast<size_t>(w.FoldersReadAhead()) < count && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(static_cast<size_t>(w.FoldersReadAhead()), count);
  }

  Rtl::String Head() const { return dir_.Path() + u"tree/"; }

  // Takes a file from tree/f5 and adds others until the folder's change time
  // has moved on (a coarse clock may need a tick).
  void ChangeF5() {
    const std::filesystem::path changed = Rtl::ToPath(Head() + u"f5");
    struct stat before{};
    ASSERT_EQ(::stat(changed.c_str(), &before), 0);
    std::filesystem::remove(changed / "a.txt");
    struct stat after{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int n = 0;; ++n) {
      dir_.Write("tree/f5/new " + std::to_string(n) + ".txt", "new");
      ASSERT_EQ(::stat(changed.c_str(), &after), 0);
      if (after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec) return;
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the folder's change time never moved";
    }
  }

  QxTest::TempDir dir_;
};

TEST_F(ReadAhead, ListingsAreThoseOfTheWalkersOwnReading) {
  std::unique_ptr<TPeruseDir> own = Walker(0);
  const std::vector<Rtl::String> folders = Folders(*own);
  ASSERT_EQ(folders.size(), 9u);
  std::unique_ptr<TPeruseDir> ahead = Walker(2);
  ASSERT_EQ(Folders(*ahead), folders);
  ahead->ReadAhead(folders);
  WaitUntilAllAreRead(*ahead, folders.size());
  for (const Rtl::String& folder : folders)
    EXPECT_EQ(Listing(*ahead, folder), Listing(*own, folder)) << Rtl::ToUtf8(folder);
  EXPECT_EQ(ahead->ListingsReadAhead, static_cast<int32_t>(folders.size()));
  const std::vector<Entry> odd = Listing(*own, Head() + u"f3/");
  std::vector<std::string> names;
  for (const Entry& e : odd) names.push_back(e.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "link.txt", "read-only.txt"}));
}

TEST_F(ReadAhead, AFolderChangedAfterItWasReadIsReadAgain) {
  std::unique_ptr<TPeruseDir> ahead = Walker(2);
  const std::vector<Rtl::String> folders = Folders(*ahead);
  ahead->ReadAhead(folders);
  WaitUntilAllAreRead(*ahead, folders.size());

  ASSERT_NO_FATAL_FAILURE(ChangeF5());

  std::unique_ptr<TPeruseDir> own = Walker(0);
  Folders(*own);
  for (const Rtl::String& folder : folders)
    EXPECT_EQ(Listing(*ahead, folder), Listing(*own, folder)) << Rtl::ToUtf8(folder);
  EXPECT_EQ(ahead->ListingsReadAhead, static_cast<int32_t>(folders.size()) - 1);
}

}  // namespace

namespace {

TEST_F(ReadAhead, TheSearchOnHelpersReportsAndKeepsWhatItsOwnThreadDoes) {
  // Wide and deep enough for the helpers to start and run ahead of the search.
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 3; ++b) {
      const std::string f = "wide/d" + std::to_string(a) + "/e" + std::to_string(b) + "/";
      dir_.Write(f + "x.txt", std::string(static_cast<size_t>(a + b), 'x'));
      if (b == 1) dir_.Write(f + "deeper/still/y.txt", "y");
    }
  dir_.Write("wide/d2/.hidden/z.txt", "hidden folders are left out");
  dir_.Write("wide/d4/empty leaf/.keep", "");
  const Rtl::String head = dir_.Path() + u"wide/";
  std::unique_ptr<TPeruseDir> own = Walker(0);
  std::unique_ptr<TPeruseDir> ahead = Walker(3);
  const std::vector<Rtl::String> found = FoundInOrder(*own, head);
  ASSERT_EQ(found.size(), 12u * 3u + 12u * 2u + 12u + 1u);
  EXPECT_EQ(FoundInOrder(*ahead, head), found);
  EXPECT_EQ(ahead->FoldersReadAhead(), static_cast<int32_t>(found.size()) + 1);
  for (const Rtl::String& folder : found)
    EXPECT_EQ(ListingAsTheIteratorMakesIt(*ahead, folder), ListingAsTheIteratorMakesIt(*own, folder))
        << Rtl::ToUtf8(folder);
  EXPECT_EQ(ahead->ListingsReadAhead, static_cast<int32_t>(found.size()));
}

TEST_F(ReadAhead, AFolderChangedSinceTheSearchReadItIsReadAgainAtItsListing) {
  std::unique_ptr<TPeruseDir> ahead = Walker(2);
  const std::vector<Rtl::String> folders = Folders(*ahead);
  ASSERT_NO_FATAL_FAILURE(ChangeF5());
  std::unique_ptr<TPeruseDir> own = Walker(0);
  Folders(*own);
  for (const Rtl::String& folder : folders)
    EXPECT_EQ(ListingAsTheIteratorMakesIt(*ahead, folder), ListingAsTheIteratorMakesIt(*own, folder))
        << Rtl::ToUtf8(folder);
  EXPECT_EQ(ahead->ListingsReadAhead, static_cast<int32_t>(folders.size()) - 1);
}

TEST_F(ReadAhead, ReadingsSortedOnHelpersListAsTheWalkersOwnInEveryOrderAfter) {
  // Names the collator orders otherwise than their code units: case, accents,
  // other scripts, a name that begins another; the folders wide enough for
  // the helpers to start.
  const std::vector<std::string> names = {"b.txt",         "B2.txt", "a.txt",   "\xC3\xA4.txt",
                                          "1\xC3\x84.txt", "ab.txt", "a b.txt", "\xE6\x97\xA5.txt",
                                          "\xD0\xBB.txt",  "z.txt",  "e.txt",   "\xC3\xA9.txt"};
  for (size_t a = 0; a < 12; ++a)
    for (size_t i = 0; i < names.size(); ++i)
      dir_.Write("mixed/d" + std::to_string(a) + "/" + names[(i + a) % names.size()], std::string(i % 3, 'x'));
  const Rtl::String head = dir_.Path() + u"mixed/";
  std::unique_ptr<TPeruseDir> own = Walker(0);
  std::unique_ptr<TPeruseDir> ahead = Walker(3);
  own->ListingOrder = ahead->ListingOrder = Perusedir::TMySearchRecSort::srName;
  const std::vector<Rtl::String> found = FoundInOrder(*own, head);
  ASSERT_EQ(FoundInOrder(*ahead, head), found);
  using Perusedir::TMySearchRecSort;
  // A sort after another gives what it gives on its own.
  const TMySearchRecSort orders[] = {TMySearchRecSort::srName,      TMySearchRecSort::srSize,
                                     TMySearchRecSort::srName,      TMySearchRecSort::srNameDescending,
                                     TMySearchRecSort::srExtension, TMySearchRecSort::srDate,
                                     TMySearchRecSort::srName};
  auto sorted = [&](TPeruseDir& w, const Rtl::String& folder) {
    EXPECT_EQ(w.TryEnterFolder(folder), 0) << Rtl::ToUtf8(folder);
    TFolderful f(folder);
    f.FillList(&w);
    std::vector<std::vector<std::string>> each;
    for (TMySearchRecSort order : orders) {
      f.fSetSort(order);
      each.emplace_back();
      for (int32_t j = 0; j < f.fGetTotalFiles(); ++j) each.back().push_back(Rtl::ToUtf8(f.fGetAShortName(j)));
    }
    return each;
  };
  for (const Rtl::String& folder : found)
    EXPECT_EQ(sorted(*ahead, folder), sorted(*own, folder)) << Rtl::ToUtf8(folder);
  EXPECT_EQ(ahead->ListingsReadAhead, static_cast<int32_t>(found.size()));
}

}  // namespace
