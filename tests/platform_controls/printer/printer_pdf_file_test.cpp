// The PDF file of a job appears under its name whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "PdfReading.h"
#include "SmallVolume.h"
#include "TempDir.h"
#include "controls/Printers.h"

using namespace Controls;

namespace {

// Gives bare file names as a set, so a comparison ignores directory order and also reveals any
// leftover file.
std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// As the rich edit prints: a failed job is aborted.
void PrintPages(TPrinter& printer, int pages) {
  // Stays outside the try block: if it throws, no job was opened and there is none to abort.
  printer.BeginDoc();
  try {
    for (int page = 0; page < pages; ++page) {
      // BeginDoc already provides the first page, so three pages take two NewPage calls.
      if (page > 0) printer.NewPage();
      printer.Canvas().Font().SetSize(9);
      for (int line = 0; line < 60; ++line)
        printer.Canvas().TextOut(300, 300 + line * 100,
                                 u"Page " + Rtl::IntToStr(page) + u" line " + Rtl::IntToStr(line) +
                                     u": the quick brown fox jumps over the lazy dog 0123456789");
    }
    // Inside the try block, because writing the file can still fail here and that job must be
    // aborted too.
    printer.EndDoc();
  } catch (...) {
    printer.Abort();
    throw;
  }
}

}  // namespace

TEST(PrinterPdfFile, AFullVolumeRaisesWithTheReasonAndKeepsTheOldFile) {
  QxTest::TempDir dir;
  const std::filesystem::path point = Rtl::ToPath(dir.File("volume"));
  QxTest::SmallVolume volume(point, "256k");
  if (!volume.Mounted()) GTEST_SKIP() << "cannot mount a small volume: " << volume.Why();
  const Rtl::String file = Rtl::FromPath(point / "job.pdf");
  // The earlier file has to be written before the volume is filled.
  dir.Write("volume/job.pdf", "the earlier job");
  // Thirty pages of sixty lines must not fit in the space left, so the job fails on a real write
  // error.
  volume.FillLeaving(8192);

  TPrinter printer;
  printer.SetOutputFileName(file);
  try {
    PrintPages(printer, 30);
    FAIL() << "a document larger than the free space was reported printed";
  } catch (const EPrinter& e) {
    EXPECT_NE(Rtl::ToUtf8(e.Message()).find("No space left on device"), std::string::npos) << Rtl::ToUtf8(e.Message());
    EXPECT_NE(Rtl::ToUtf8(e.Message()).find("job.pdf"), std::string::npos) << Rtl::ToUtf8(e.Message());
  }
  // The failed job is closed, which the second PrintPages below relies on.
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(QxTest::ReadAll(file), "the earlier job");
  // The exact set shows that no partial or temporary file stayed beside the old one.
  EXPECT_EQ(Names(point), (std::set<std::string>{"filler.bin", "job.pdf"}));

  // With room again the same printer writes the whole document.
  std::filesystem::remove(volume.Filler());
  // Reuses the printer after its failure, and replaces the earlier job's file this time.
  PrintPages(printer, 2);
  EXPECT_EQ(QxTest::ReadPdfInfo(Rtl::ToUtf8(file)).pages, 2);
  EXPECT_EQ(Names(point), (std::set<std::string>{"job.pdf"}));
}

// The device, the pipe and the folder must each be refused in BeginDoc, before any page is drawn.
// Opening a pipe for writing can block until somebody reads it, so a late check could hang the
// test.
TEST(PrinterPdfFile, TargetsThatAreNotRegularFilesAreRefused) {
  QxTest::TempDir dir;
  const std::string fifo = Rtl::ToUtf8(dir.File("fifo.pdf"));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(Rtl::ToPath(dir.File("folder.pdf")));
  for (const std::string& target : {std::string("/dev/full"), fifo, Rtl::ToUtf8(dir.File("folder.pdf"))}) {
    TPrinter printer;
    printer.SetOutputFileName(Rtl::FromUtf8(target));
    try {
      printer.BeginDoc();
      ADD_FAILURE() << target << " was accepted";
      // Closes the job that was wrongly accepted, so that the failure is reported without an open
      // job.
      printer.Abort();
    } catch (const EPrinter& e) {
      EXPECT_NE(Rtl::ToUtf8(e.Message()).find("not a regular file"), std::string::npos) << Rtl::ToUtf8(e.Message());
    }
    EXPECT_FALSE(printer.Printing()) << target;
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  // A printer that renamed its finished file over the target would have left a regular file here
  // instead of the character device.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(Names(Rtl::ToPath(dir.Path())), (std::set<std::string>{"fifo.pdf", "folder.pdf"}));
}

// The document must take the place of the link itself. Writing through the link would overwrite
// victim.txt, so the test checks the victim's content, that the name is no longer a link, and that
// it holds a readable one page PDF.
TEST(PrinterPdfFile, ALinkAtTheNameIsReplacedNotFollowed) {
  QxTest::TempDir dir;
  const Rtl::String victim = dir.Write("victim.txt", "keep me");
  const std::filesystem::path link = Rtl::ToPath(dir.File("job.pdf"));
  std::filesystem::create_symlink(Rtl::ToPath(victim), link);
  TPrinter printer;
  printer.SetOutputFileName(Rtl::FromPath(link));
  PrintPages(printer, 1);
  EXPECT_EQ(QxTest::ReadAll(victim), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(QxTest::ReadPdfInfo(link.string()).pages, 1);
  EXPECT_EQ(Names(Rtl::ToPath(dir.Path())), (std::set<std::string>{"job.pdf", "victim.txt"}));
}
