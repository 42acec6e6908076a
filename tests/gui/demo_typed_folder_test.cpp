// A folder typed by a person whose folders are named in their own language:
// every character reaches the folder field, and the folder is listed.
#include <gtest/gtest.h>

#include <string>

#include "DemoSession.h"
#include "TempDir.h"
#include "rtl/String.h"

namespace {

using namespace RealDisplay;
using QxTest::SampleCorpus;
using QxTest::TDemoSession;

TEST(DemoTypedFolder, AFolderNamedBeyondAsciiIsTypedAndListed) {
  QxTest::TempDir dir;
  dir.Write("Textos de José/diário ü 日本/carta.txt", "livros\r\n");
  const std::string folder = Rtl::ToUtf8(dir.File("Textos de José/diário ü 日本"));

  TDemoSession demo(SampleCorpus());
  ASSERT_NE(demo.Window(), 0u);
  ASSERT_TRUE(demo.WaitForState("files.count", "15"));
  ASSERT_TRUE(demo.ClickOn("FolderEdit"));
  ASSERT_TRUE(demo.WaitForState("focus", "FolderEdit"));
  ASSERT_TRUE(Key("ctrl+a"));
  ASSERT_TRUE(Type(folder + "\n"));
  EXPECT_TRUE(demo.WaitForState("folder", folder));
  EXPECT_TRUE(demo.WaitForState("files.rows", "carta.txt\n"));
}

}  // namespace
