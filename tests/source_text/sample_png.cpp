// Renders a sample source text through the real source-text rich edit,
// offscreen, with its markup greyed and its keywords highlighted:
//   source_text_sample_png <file.png>
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <string>

#include "RicheditSourceTextU.h"
#include "TempDir.h"
#include "rtl/Exception.h"
#include "controls/QtBridge.h"

namespace {

const char* const kSample =
    "<text id=\"sample-1\">\r\n"
    "<p>The <b>corpus</b> holds texts from many sources; each <i>text</i> keeps its markup.</p>\r\n"
    "<p>A concordance lists every occurrence of a keyword with its context,\r\n"
    "and the viewer steps from one keyword to the next.</p>\r\n"
    "<note>Markup is greyed, keywords are highlighted.</note>\r\n"
    "</text>\r\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
    return 2;
  }
  // Set before the QApplication exists, because its constructor chooses the platform plugin; a
  // value from the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    QxTest::TempDir dir;
    RicheditSourceTextU::TSourceTextRichEdit edit(nullptr);
    edit.SetBounds(0, 0, 640, 220);
    edit.SetColoursEtc(false, 0x000080, 0x80FFFF, Controls::fsBold);
    // A false result means that no lines were loaded. A failure raised as an Rtl::Exception goes
    // to the handler below instead; both end with status 1.
    if (!edit.LoadedASourceText(dir.Write("sample.txt", kSample), 0, nullptr)) {
      std::fprintf(stderr, "the sample text gave no lines\n");
      return 1;
    }
    edit.ColourMarkupGrey(nullptr);
    Rtl::TStringList keywords;
    keywords.Add(u"corpus");
    keywords.Add(u"keyword");
    // Written in capitals although the sample has the word in lower case only, so it is found only
    // when matching ignores case.
    keywords.Add(u"TEXT");
    edit.HighlightKWs(keywords, nullptr);
    // Greys the markup again after the keywords were coloured, because the tags "<text ...>" and
    // "</text>" contain a keyword themselves.
    edit.ColourMarkupGrey(nullptr);
    QWidget* window = WidgetOf(edit);
    window->show();
    // QPixmap::save reports failure by its return value and not by an exception, so it is tested
    // here. The explicit format makes the file a PNG whatever its extension.
    if (!window->grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 1;
    }
    std::printf("%d highlights; written %s\n", edit.HighlightsFoundCount(), argv[1]);
    return 0;
  } catch (const Rtl::Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
