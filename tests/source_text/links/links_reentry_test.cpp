// A host that calls the rich edit with links back from inside its mail-link
// search (the repaint that ends it) or its printing (the printer canvas's
// font change): on the same control the call is refused with a busy error
// and the running operation finishes as alone. Another control searches
// meanwhile; it cannot print meanwhile, as the process has one printer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "LinksTestHelpers.h"
#include "PdfReading.h"
#include "RichEditWithLinksU.h"
#include "TempDir.h"
#include "controls/Printers.h"
#include "rtl/OperationGuard.h"

using Controls::CFE_LINK;
using LinksTest::RunsWith;
using RichEditWithLinksU::TRichEditWithLinks;

namespace {

// A control whose repaint reaches the host, as a descendant's painting would.
class TRepaintingEdit : public TRichEditWithLinks {
public:
  using TRichEditWithLinks::TRichEditWithLinks;
  void Repaint() override {
    TRichEditWithLinks::Repaint();
    if (OnRepaint) OnRepaint();
  }
  std::function<void()> OnRepaint;
};

enum class TOuter { MailLinks, Print };

struct TLinksReentry {
  const char* name;
  TOuter outer;
  std::function<void(TRichEditWithLinks&)> call;
  std::string refusal;
  // What the same call on another control meanwhile raises; empty: nothing.
  std::string otherError;
};
void PrintTo(const TLinksReentry& row, std::ostream* os) { *os << row.name; }

const auto kMailLinks = [](TRichEditWithLinks& e) { e.FindAndSelectMailtos(); };
const auto kPrint = [](TRichEditWithLinks& e) { e.Print(u"Inner job"); };

const std::vector<TLinksReentry> kReentries = {
    {"MailLinksInMailLinks", TOuter::MailLinks, kMailLinks, "FindAndSelectMailtos is already running on this component",
     ""},
    {"PrintInMailLinks", TOuter::MailLinks, kPrint,
     "Print refused: FindAndSelectMailtos is already running on this component", ""},
    {"PrintInPrint", TOuter::Print, kPrint, "Print is already running on this component", "Printing in progress"},
    {"MailLinksInPrint", TOuter::Print, kMailLinks,
     "FindAndSelectMailtos refused: Print is already running on this component", ""},
};

const char16_t kText[] = u"write to ann@x.org\r\nor to bob@y.net";
const std::vector<std::u16string> kLinks{u"ann@x.org", u"bob@y.net"};

class LinksReentry : public ::testing::TestWithParam<TLinksReentry> {
protected:
  void SetUp() override {
    printer = Controls::SetPrinter(std::make_unique<Controls::TPrinter>());
    printer->SetResolution(600);
    printer->SetOutputFileName(file);
    edit.SetText(kText);
    edit.SetPrintHeader(u"Corpus report");
  }
  void TearDown() override { Controls::SetPrinter(nullptr); }

  // Runs the row's outer operation on `edit` while `target` gets the row's
  // call once from inside it; the refusal's message, or what else it raised.
  std::string RunReentering(TRichEditWithLinks& target) {
    bool called = false;
    std::string outcome = "nothing raised";
    auto once = [&] {
      if (called) return;
      called = true;
      try {
        GetParam().call(target);
      } catch (const Rtl::Exception& e) {
        outcome = Rtl::ToUtf8(e.Message());
      }
    };
    if (GetParam().outer == TOuter::MailLinks) {
      edit.OnRepaint = once;
      edit.FindAndSelectMailtos();
      edit.OnRepaint = nullptr;
    } else {
      printer->Canvas().Font().OnChange = once;
      edit.Print(u"Outer job");
      printer->Canvas().Font().OnChange = nullptr;
    }
    EXPECT_TRUE(called);
    return outcome;
  }
  // The outer operation's result is what it gives alone.
  void ExpectOuterDone() const {
    if (GetParam().outer == TOuter::MailLinks) {
      EXPECT_EQ(RunsWith(edit, CFE_LINK), kLinks);
      EXPECT_TRUE(edit.Redrawing());
    } else {
      const QxTest::TPdfInfo info = QxTest::ReadPdfInfo(Rtl::ToUtf8(file));
      EXPECT_EQ(info.pages, 1);
      EXPECT_EQ(info.title, "Outer job");
      EXPECT_NE(QxTest::PdfText(Rtl::ToUtf8(file)).find("write to ann@x.org"), std::string::npos);
    }
    EXPECT_FALSE(printer->Printing());
  }

  QxTest::TempDir dir;
  Rtl::String file = dir.File("printed.pdf");
  Controls::TPrinter* printer = nullptr;
  TRepaintingEdit edit{nullptr};
};

TEST_P(LinksReentry, SameControlIsRefusedAndTheOperationFinishesAsAlone) {
  EXPECT_EQ(RunReentering(edit), GetParam().refusal);
  ExpectOuterDone();
}

TEST_P(LinksReentry, AnotherControlMeanwhile) {
  TRichEditWithLinks other(nullptr);
  other.SetText(u"mail carl@z.com");
  const std::string error = GetParam().otherError.empty() ? "nothing raised" : GetParam().otherError;
  EXPECT_EQ(RunReentering(other), error);
  ExpectOuterDone();
  if (std::string(GetParam().name).starts_with("MailLinks")) {
    EXPECT_EQ(RunsWith(other, CFE_LINK), std::vector<std::u16string>{u"carl@z.com"});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinksReentry, ::testing::ValuesIn(kReentries),
                         [](const ::testing::TestParamInfo<TLinksReentry>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
