// The demo's print button with a print queue on the system: a private print
// server's PDF queue is offered beside the PDF file, and picking it prints
// the notes there.
#include <gtest/gtest.h>

#include <sstream>

#include "DemoSession.h"
#include "PdfReading.h"
#include "PrivateCups.h"

namespace {

using namespace RealDisplay;

constexpr int kCompleted = 9;

TEST(RealPrinterDemo, ThePrintButtonOffersTheQueueAndPrintsTheNotesOnIt) {
  std::string whyNot;
  std::unique_ptr<QxTest::TPrivateCups> cups = QxTest::TPrivateCups::Start(whyNot);
  if (!cups) GTEST_SKIP() << "no private print server: " << whyNot;
  cups->AddPdfQueue("qx-demo-pdf");

  QxTest::TDemoSession demo(QxTest::SampleCorpus());
  ASSERT_NE(demo.Window(), 0u) << "no main window";
  TGeometry button;
  ASSERT_TRUE(demo.WaitForState("print.button_rect", [&](const std::string& v) {
    std::istringstream(v) >> button.X >> button.Y >> button.Width >> button.Height;
    return button.Height > 0;
  }));
  ASSERT_TRUE(Click(button.X + button.Width / 2, button.Y + button.Height / 2));

  // The menu under the button: the PDF file first, then the queue.
  const unsigned long menu = WaitForWindow("^Print to$", demo.Program().Pid());
  ASSERT_NE(menu, 0u) << "no choice of printers";
  const auto at = WindowGeometry(menu);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->X, button.X, 4);
  EXPECT_NEAR(at->Y, button.Y + button.Height, 4);
  // Nothing is picked yet: the first Down goes to the PDF file, the next
  // over the separator to the queue.
  ASSERT_TRUE(Key("Down"));
  ASSERT_TRUE(Key("Down"));
  ASSERT_TRUE(Key("Return"));

  ASSERT_TRUE(WaitFor([&] { return !cups->Jobs("qx-demo-pdf").empty(); })) << "no job reached the queue";
  const int job = cups->Jobs("qx-demo-pdf").front().id;
  ASSERT_EQ(cups->WaitForJobEnd("qx-demo-pdf", job, std::chrono::seconds(120)), kCompleted) << cups->LogTail();
  const std::vector<std::string> files = cups->OutputFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string printed = QxTest::PdfText(files.front(), 1, 1);
  EXPECT_NE(printed.find("Notes of " + QxTest::SampleCorpus()), std::string::npos) << printed;
  EXPECT_NE(printed.find("Notes on the sample corpus"), std::string::npos) << printed;
}

}  // namespace
