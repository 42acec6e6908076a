// A tree that changes between the walk's search for folders and the visits
// that list them: a folder replaced by a file, by a link that loops on
// itself, or by a link back to the head. The walk ends, the changed folder
// is dropped, and no file is handed out twice or from outside its folder.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "MyFileHandling.h"
#include "TempDir.h"

namespace {

using QxTest::TempDir;

struct TreeChange {
  const char* what;
  void (*apply)(const std::filesystem::path& head, const std::filesystem::path& folder);
  // Below the head; the head's listing sees what the change left there.
  std::vector<std::string> handed;
};

void PrintTo(const TreeChange& change, std::ostream* os) { *os << change.what; }

void LinkBackToTheHead(const std::filesystem::path& head, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory_symlink(head, folder);
}

const TreeChange kChanges[] = {
    {"replaced by a file",
     [](const std::filesystem::path&, const std::filesystem::path& folder) {
       std::filesystem::remove_all(folder);
       std::ofstream(folder) << "not a folder";
     },
     {"a.txt", "changed", "kept/d.txt"}},
    {"a link to itself",
     [](const std::filesystem::path&, const std::filesystem::path& folder) {
       std::filesystem::remove_all(folder);
       std::filesystem::create_directory_symlink(folder.filename(), folder);
     },
     {"a.txt", "kept/d.txt"}},
};

// Walks head/ with head/changed/ changed once every folder has been found,
// before any is listed; returns the files handed out, below the head.
std::vector<std::string> WalkWhileChanging(const TreeChange& change, int32_t& total) {
  TempDir dir;
  for (const char* f : {"a.txt", "changed/b.txt", "changed/deeper/c.txt", "kept/d.txt"})
    dir.Write(std::string("tree/") + f, f);
  const Rtl::String head = dir.Path() + u"tree/";
  MyFileHandling::TFileAndDirIterator it(nullptr);
  it.SetHeadDir(head);
  it.SetIncludeSubFolders(true);
  it.OnDoneSubFolders = [&](int32_t) { change.apply(Rtl::ToPath(head), Rtl::ToPath(head + u"changed")); };
  it.IterateFindingFiles();
  std::vector<std::string> handed;
  const std::string h = Rtl::ToUtf8(head);
  it.OnProcessingAFile = [&](const Rtl::String& name, Perusedir::TMySearchRec&) {
    handed.push_back(Rtl::ToUtf8(name).substr(h.size()));
  };
  it.ProcessAllFilesFound();
  total = it.TotalFiles();
  return handed;
}

class ChangingTree : public testing::TestWithParam<TreeChange> {};

TEST_P(ChangingTree, TheChangedFolderIsDroppedAndTheWalkGoesOn) {
  int32_t total = 0;
  EXPECT_EQ(WalkWhileChanging(GetParam(), total), GetParam().handed);
  EXPECT_EQ(total, static_cast<int32_t>(GetParam().handed.size()));
}

// The search never follows the link, and neither may the visit: the head's
// a.txt must not come out a second time as changed/a.txt.
TEST(ChangingTreeLink, AFolderThatBecameALinkBackToTheHeadIsNotListed) {
  int32_t total = 0;
  EXPECT_EQ(WalkWhileChanging({"a link back to the head", LinkBackToTheHead, {}}, total),
            (std::vector<std::string>{"a.txt", "kept/d.txt"}));
  EXPECT_EQ(total, 2);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangingTree, testing::ValuesIn(kChanges), [](const auto& param_info) {
  std::string name;
  for (const char* c = param_info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

}  // namespace
