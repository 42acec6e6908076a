// A host that calls the source-text list back from inside its own load (the
// yield after every line break, or the progress callback): on the same list
// the call is refused with a busy error and the load gives the whole text;
// another list loads meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "YieldHookScope.h"
#include "myFileStringlists.h"
#include "rtl/OperationGuard.h"
#include "rtl/Streams.h"

using myFileStringlists::TQXSourceTextFileStringList;
using Rtl::String;

namespace {

enum class TDoor { Yield, Progress };

struct TListReentry {
  const char* name;
  TDoor door;
  // Loads the file into the list.
  std::function<void(TQXSourceTextFileStringList&, const String& file)> call;
  std::string refusal;
};
void PrintTo(const TListReentry& row, std::ostream* os) { *os << row.name; }

void LoadThroughStream(TQXSourceTextFileStringList& list, const String& file) {
  Rtl::TFileStream stream(file, Rtl::fmOpenRead);
  list.LoadFromStream(stream);
}

const std::vector<TListReentry> kReentries = {
    {"FileInFileLoadYield", TDoor::Yield, [](auto& list, const String& f) { list.LoadFromFile(f); },
     "LoadFromFile is already running on this component"},
    {"FileInFileLoadProgress", TDoor::Progress, [](auto& list, const String& f) { list.LoadFromFile(f); },
     "LoadFromFile is already running on this component"},
    {"StreamInFileLoad", TDoor::Yield, LoadThroughStream,
     "LoadFromStream refused: LoadFromFile is already running on this component"},
};

std::vector<std::string> Lines(const TQXSourceTextFileStringList& list) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(Rtl::ToUtf8(list.Get(i)));
  return lines;
}

class SourceTextListReentry : public ::testing::TestWithParam<TListReentry> {
protected:
  // Loads `file` into `loading` while `target` gets the row's call with
  // `targetFile` once, from the row's door.
  void LoadReentering(TQXSourceTextFileStringList& loading, const String& file, TQXSourceTextFileStringList& target,
                      const String& targetFile) {
    auto once = [&] {
      if (called) return;
      called = true;
      try {
        GetParam().call(target, targetFile);
      } catch (const Rtl::EComponentBusy& e) {
        refusal = Rtl::ToUtf8(e.Message());
      }
    };
    const TDoor door = GetParam().door;
    const QxTest::YieldHookScope hook([&] {
      if (door == TDoor::Yield) once();
    });
    loading.SetProgressProc([&](int32_t) {
      if (door == TDoor::Progress) once();
    });
    loading.LoadFromFile(file);
    EXPECT_TRUE(called);
  }
  QxTest::TempDir dir;
  String text = dir.Write("text.txt", "first\r\nsecond\r\n\r\nfourth");
  String otherText = dir.Write("other.txt", "other\nlines");
  TQXSourceTextFileStringList list{0};
  bool called = false;
  std::string refusal = "no refusal";
};

TEST_P(SourceTextListReentry, SameListIsRefusedAndTheLoadIsWhole) {
  LoadReentering(list, text, list, otherText);
  EXPECT_EQ(refusal, GetParam().refusal);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"first", "second", "", "fourth"}));
  EXPECT_EQ(list.RichedCharacterPosition(7), 6);  // the table is the first text's
  EXPECT_EQ(list.UpdateCount(), 0);
}

TEST_P(SourceTextListReentry, AnotherListLoadsMeanwhile) {
  TQXSourceTextFileStringList other(0);
  LoadReentering(list, text, other, otherText);
  EXPECT_EQ(refusal, "no refusal");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"first", "second", "", "fourth"}));
  EXPECT_EQ(Lines(other), (std::vector<std::string>{"other", "lines"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceTextListReentry, ::testing::ValuesIn(kReentries),
                         [](const ::testing::TestParamInfo<TListReentry>& row) { return std::string(row.param.name); });

}  // namespace
