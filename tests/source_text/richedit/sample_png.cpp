// Renders a sample source text through the real source-text rich edit,
// offscreen, with its markup greyed and its keywords highlighted:
//   source_text_sample_png <file.png>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <string>

#include "RicheditSourceTextU.h"
#include "SampleApp.h"
#include "TempDir.h"
#include "controls/QtBridge.h"

namespace {

// Six lines broken by CR LF, with tags that take up whole lines as well as tags inside a sentence.
const char* const kSample =
    "<text id=\"sample-1\">\r\n"
    "<p>The <b>corpus</b> holds texts from many sources; each <i>text</i> keeps its markup.</p>\r\n"
    "<p>A concordance lists every occurrence of a keyword with its context,\r\n"
    "and the viewer steps from one keyword to the next.</p>\r\n"
    "<note>Markup is greyed, keywords are highlighted.</note>\r\n"
    "</text>\r\n";

}  // namespace

int main(int argc, char** argv) {
  return QxTest::RunSample(argc, argv, "<file.png>", [](const char* file) {
    // Declared before the edit, so it is destroyed after it and the directory outlives the control
    // that loaded from it.
    QxTest::TempDir dir;
    RicheditSourceTextU::TSourceTextRichEdit edit(nullptr);
    edit.SetBounds(0, 0, 640, 220);
    edit.SetColoursEtc(false, 0x000080, 0x80FFFF, Controls::fsBold);
    // The control loads from a file, so the sample is written to disk first; a false result ends
    // the run before anything is drawn.
    if (!edit.LoadedASourceText(dir.Write("sample.txt", kSample), 0, nullptr)) {
      std::fprintf(stderr, "the sample text gave no lines\n");
      return 1;
    }
    edit.ColourMarkupGrey(nullptr);
    Rtl::TStringList keywords;
    keywords.Add(u"corpus");
    keywords.Add(u"keyword");
    keywords.Add(u"TEXT");
    edit.HighlightKWs(keywords, nullptr);
    edit.ColourMarkupGrey(nullptr);
    QWidget* window = WidgetOf(edit);
    window->show();
    // The format is named explicitly, so the picture is a PNG whatever extension the file name
    // has; the name is taken in the locale's 8-bit encoding.
    if (!window->grab().save(QString::fromLocal8Bit(file), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", file);
      return 1;
    }
    std::printf("%d highlights; written %s\n", edit.HighlightsFoundCount(), file);
    return 0;
  });
}
