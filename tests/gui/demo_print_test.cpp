// Print to PDF in the demo: a file dialog asks where, starting in the
// corpus folder, and the PDF appears there with its pages; a cancelled
// dialog writes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "DemoSession.h"
#include "PdfReading.h"

namespace {

using namespace RealDisplay;
using QxTest::SampleCorpus;
using QxTest::TDemoSession;
namespace fs = std::filesystem;

constexpr const char* kDialog = "Print the notes to PDF";

class DemoPrint : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(demo.Window(), 0u);
    ASSERT_TRUE(demo.ClickOn("PrintButton"));
    ASSERT_TRUE(demo.WaitForState("dialog", kDialog));
    unsigned long dialog = WaitForWindow(std::string("^") + kDialog + "$", demo.Program().Pid());
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(FocusWindow(dialog));
    auto g = WindowGeometry(dialog);
    ASSERT_TRUE(g);
    // A dialog one can see, not an empty frame.
    EXPECT_TRUE(WaitFor([&] { return Capture(g->X, g->Y, g->Width, g->Height).ShareDrawn() > 0.05; }));
    // It starts in the corpus folder.
    EXPECT_EQ(demo.State("dialog.folder"), fs::canonical(SampleCorpus()).string());
  }

  QxTest::TempDir out;
  // No print server: the button goes straight to the PDF file.
  TDemoSession demo{SampleCorpus(), {}, true, {"CUPS_SERVER=" + Rtl::ToUtf8(out.File("no-print-server"))}};
};

TEST_F(DemoPrint, APdfWithPagesAppearsWhereAsked) {
  const std::string target = Rtl::ToUtf8(out.File("printed/notes of the corpus.pdf"));
  fs::create_directories(fs::path(target).parent_path());
  ASSERT_TRUE(Key("ctrl+a"));
  ASSERT_TRUE(Type(target));
  ASSERT_TRUE(Key("Return"));
  // Done when the demo says so.
  ASSERT_TRUE(demo.WaitForState("dialog", "QX corpus browser"));
  ASSERT_TRUE(fs::exists(target));
  // The message box has the main window's title; it gets the keys.
  unsigned long box = 0;
  for (unsigned long w : Windows("QX corpus browser$", demo.Program().Pid()))
    if (w != demo.Window()) box = w;
  ASSERT_NE(box, 0u);
  ASSERT_TRUE(FocusWindow(box));
  EXPECT_GE(QxTest::ReadPdfInfo(target).pages, 1);
  const std::string text = QxTest::PdfText(target);
  EXPECT_NE(text.find("Notes on the sample corpus"), std::string::npos) << text;
  EXPECT_NE(text.find("Notes of " + SampleCorpus()), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(fs::path(SampleCorpus()) / "notes.pdf"));
  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(demo.WaitForState("dialog", ""));
  // Only the PDF: no sibling left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(target).parent_path()), fs::directory_iterator()), 1);
}

TEST_F(DemoPrint, ACancelledDialogWritesNothing) {
  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(demo.WaitForState("dialog", ""));
  EXPECT_TRUE(demo.Program().Running());  // Escape closed the dialog, not the window
  EXPECT_FALSE(fs::exists(fs::path(SampleCorpus()) / "notes.pdf"));
  for (const auto& e : fs::recursive_directory_iterator(Rtl::ToUtf8(out.Path())))
    ADD_FAILURE() << "written: " << e.path();
}

}  // namespace
