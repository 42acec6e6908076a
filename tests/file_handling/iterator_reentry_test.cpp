// A host that calls the iterator back from inside its own walk or file pass:
// on the same object the call is refused with a busy error and the running
// operation finishes as if nothing had happened; another iterator works.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "MyFileHandling.h"
#include "TempDir.h"
#include "YieldHookScope.h"
#include "iterator_test_util.h"
#include "rtl/OperationGuard.h"

using IteratorTest::Names;
using IteratorTest::U8;
using MyFileHandling::TFileAndDirIterator;
using Perusedir::TMySearchRec;
using Rtl::String;

namespace {

// Where the host gets in: the yield of the walk, or the file pass's event.
enum class TDoor { WalkYield, FilePassEvent };

struct TReentry {
  const char* name;
  TDoor door;
  // What the host calls on the running iterator.
  std::function<void(TFileAndDirIterator&)> call;
  // The busy error's message; empty when the call is allowed.
  std::string refusal;
};
void PrintTo(const TReentry& row, std::ostream* os) { *os << row.name; }

const std::vector<TReentry> kReentries = {
    {"WalkInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.IterateFindingFiles(); },
     "IterateFindingFiles is already running on this component"},
    {"FilePassInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.ProcessAllFilesFound(); },
     "ProcessAllFilesFound refused: IterateFindingFiles is already running on this component"},
    {"DetailedListInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.BuildDetailedList(); },
     "BuildDetailedList refused: IterateFindingFiles is already running on this component"},
    {"FoundMatchInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.FoundMatch(u"a.txt"); },
     "FoundMatch refused: IterateFindingFiles is already running on this component"},
    {"WildcardSearchInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.FoundMatchesWildcarded(u"*"); },
     "FoundMatchesWildcarded refused: IterateFindingFiles is already running on this component"},
    {"ClearInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.Clear(); },
     "Clear refused: IterateFindingFiles is already running on this component"},
    {"FreeAListingInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.FreeAFolderFul(0); },
     "FreeAFolderFul refused: IterateFindingFiles is already running on this component"},
    {"HeadDirInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.SetHeadDir(u"/nonexistent/"); },
     "SetHeadDir refused: IterateFindingFiles is already running on this component"},
    {"SaveFavouritesInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.SaveFavourites(); },
     "SaveFavourites refused: IterateFindingFiles is already running on this component"},
    {"ReadFavouritesInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.ReadFavourites(); },
     "ReadFavourites refused: IterateFindingFiles is already running on this component"},
    {"FavouritesNameInWalk", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.SetFavourites(u"x"); },
     "SetFavourites refused: IterateFindingFiles is already running on this component"},
    {"StopInWalkIsAllowed", TDoor::WalkYield, [](TFileAndDirIterator& it) { it.Stop(); }, ""},
    {"WalkInFilePass", TDoor::FilePassEvent, [](TFileAndDirIterator& it) { it.IterateFindingFiles(); },
     "IterateFindingFiles refused: ProcessAllFilesFound is already running on this component"},
    {"FilePassInFilePass", TDoor::FilePassEvent, [](TFileAndDirIterator& it) { it.ProcessAllFilesFound(); },
     "ProcessAllFilesFound is already running on this component"},
    {"ClearInFilePass", TDoor::FilePassEvent, [](TFileAndDirIterator& it) { it.Clear(); },
     "Clear refused: ProcessAllFilesFound is already running on this component"},
    {"ReadFavouritesInFilePass", TDoor::FilePassEvent, [](TFileAndDirIterator& it) { it.ReadFavourites(); },
     "ReadFavourites refused: ProcessAllFilesFound is already running on this component"},
    // A listing the host has finished with may go while the pass runs on.
    {"FreeAListingInFilePassIsAllowed", TDoor::FilePassEvent, [](TFileAndDirIterator& it) { it.FreeAFolderFul(1); },
     ""},
};

class IteratorReentry : public ::testing::TestWithParam<TReentry> {
protected:
  void SetUp() override {
    for (const char* name : {"a.txt", "b.txt", "sub/c.txt", "sub/d.txt", "sub/deeper/e.txt"}) tmp.Write(name, "x");
    it.SetHeadDir(tmp.Path());
    it.SetIncludeSubFolders(true);
    it.SetFavourites(store.Path() + u"favourites");
  }
  // Makes the call once, from inside the running operation; its error, if any.
  std::function<void()> CallOnce(const TReentry& row) {
    return [this, &row] {
      if (called) return;
      called = true;
      try {
        row.call(it);
      } catch (const Rtl::EComponentBusy& e) {
        refusal = U8(e.Message());
      }
    };
  }
  std::vector<std::string> PassNames() {
    std::vector<std::string> names;
    it.OnProcessingAFile = [&](const String& full, TMySearchRec&) { names.push_back(U8(full)); };
    it.ProcessAllFilesFound();
    it.OnProcessingAFile = nullptr;
    return names;
  }
  QxTest::TempDir tmp;
  QxTest::TempDir store;  // favourites files, outside the walked folders
  TFileAndDirIterator it{nullptr};
  bool called = false;
  std::string refusal;
};

TEST_P(IteratorReentry, SameObjectIsRefusedAndTheRunningOperationFinishes) {
  const TReentry& row = GetParam();
  const std::string h = U8(tmp.Path());
  const std::vector<std::string> allFiles{h + "a.txt", h + "b.txt", h + "sub/c.txt", h + "sub/d.txt",
                                          h + "sub/deeper/e.txt"};
  const bool stops = row.refusal.empty() && row.door == TDoor::WalkYield;
  if (row.door == TDoor::WalkYield) {
    const QxTest::YieldHookScope hook(CallOnce(row));
    it.IterateFindingFiles();
  } else {
    it.IterateFindingFiles();
    std::vector<std::string> handedOut;
    it.OnProcessingAFile = [&, once = CallOnce(row)](const String& full, TMySearchRec&) {
      handedOut.push_back(U8(full));
      once();
    };
    it.ProcessAllFilesFound();
    it.OnProcessingAFile = nullptr;
    // Freeing the second folder's listing on the first file drops its files.
    if (row.name == std::string("FreeAListingInFilePassIsAllowed"))
      EXPECT_EQ(handedOut, (std::vector<std::string>{h + "a.txt", h + "b.txt", h + "sub/deeper/e.txt"}));
    else EXPECT_EQ(handedOut, allFiles);
  }
  ASSERT_TRUE(called);
  EXPECT_EQ(refusal, row.refusal);
  if (stops) return;  // Stop's own outcome is the walk tests'
  EXPECT_EQ(Names(it.Dirs()), (std::vector<std::string>{h, h + "sub/", h + "sub/deeper/"}));
  EXPECT_EQ(it.TotalFiles(), 5);
  if (row.door == TDoor::WalkYield) {
    EXPECT_EQ(PassNames(), allFiles);
  }
  // Nothing is left held: the same object takes every call again.
  EXPECT_EQ(U8(it.FoundMatch(u"e.txt")), h + "sub/deeper/e.txt");
}

TEST_P(IteratorReentry, AnotherIteratorWorksInsideTheRunningOperation) {
  const TReentry& row = GetParam();
  QxTest::TempDir otherFolder;
  otherFolder.Write("x.txt", "x");
  otherFolder.Write("sub/y.txt", "x");
  TFileAndDirIterator other(nullptr);
  other.SetHeadDir(otherFolder.Path());
  other.SetIncludeSubFolders(true);
  other.SetFavourites(store.Path() + u"other favourites");
  // The other iterator's operations each start from a walk of their own.
  auto callOther = [&] {
    if (called) return;
    called = true;
    other.IterateFindingFiles();
    other.SaveFavourites();
    row.call(other);
  };
  if (row.door == TDoor::WalkYield) {
    const QxTest::YieldHookScope hook(callOther);
    it.IterateFindingFiles();
  } else {
    it.IterateFindingFiles();
    it.OnProcessingAFile = [&](const String&, TMySearchRec&) { callOther(); };
    it.ProcessAllFilesFound();
  }
  ASSERT_TRUE(called);
  EXPECT_EQ(it.TotalFiles(), 5);
  if (row.name != std::string("StopInWalkIsAllowed") && row.name != std::string("ClearInWalk") &&
      row.name != std::string("ClearInFilePass")) {
    EXPECT_EQ(other.TotalFiles(), 2);
  }
}

// The frames of the walk still run on it: no going on with freed memory.
TEST(IteratorReentryDeathTest, DestroyedFromInsideItsWalkEndsTheProcessWithAMessage) {
  QxTest::TempDir tmp;
  tmp.Write("a.txt", "x");
  EXPECT_DEATH(
      {
        auto* it = new TFileAndDirIterator(nullptr);
        it->SetHeadDir(tmp.Path());
        const QxTest::YieldHookScope hook([&] { delete it; });
        it->IterateFindingFiles();
      },
      "A component was destroyed while IterateFindingFiles was running on it");
}

INSTANTIATE_TEST_SUITE_P(Cases, IteratorReentry, ::testing::ValuesIn(kReentries),
                         [](const ::testing::TestParamInfo<TReentry>& row) { return std::string(row.param.name); });

}  // namespace
