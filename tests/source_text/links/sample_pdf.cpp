// Prints a sample text with links, an e-mail address, formatting and a
// header line through the real rich edit with links, to a PDF file:
//   source_text_sample_pdf <file.pdf>
#include <cstdio>
#include <memory>

#include "RichEditWithLinksU.h"
#include "SampleApp.h"
#include "controls/Printers.h"

namespace {

const char16_t* const kSample =
    u"A corpus holds texts from many sources; each text keeps its markup.\r\n"
    u"The project pages are at https://example.org/corpus and www.example.net.\r\n"
    u"Questions go to the editors at editors@example.org.\r\n"
    u"\r\n"
    u"A concordance lists every occurrence of a keyword with its context,\r\n"
    u"and the viewer steps from one keyword to the next.";

}  // namespace

int main(int argc, char** argv) {
  return QxTest::RunSample(argc, argv, "<file.pdf>", [](const char* file) {
    Controls::TPrinter* printer = Controls::SetPrinter(std::make_unique<Controls::TPrinter>());
    printer->SetOutputFileName(Rtl::FromUtf8(file));
    RichEditWithLinksU::TRichEditWithLinks edit(nullptr);
    edit.SetBounds(0, 0, 600, 300);
    edit.HandleNeeded();
    edit.SetText(kSample);
    edit.FindAndSelectMailtos();
    edit.SetSelStart(2);
    edit.SetWordOrSelBold(true);
    edit.AddBulleted(u"greyed markup");
    edit.AddBulleted(u"highlighted keywords");
    edit.SetPrintHeader(u"Sample corpus text");
    edit.Print(u"Sample corpus text");
    std::printf("written %s\n", file);
    Controls::SetPrinter(nullptr);
    return 0;
  });
}
