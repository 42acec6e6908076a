// qx show FILE ...: a source text through the real source-text rich edit,
// offscreen, rendered to PNG (and printed to PDF with a header).
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Commands.h"
#include "Console.h"
#include "RicheditSourceTextU.h"
#include "ShowPrinting.h"
#include "controls/Forms.h"
#include "controls/Snapshot.h"
#include "rtl/Files.h"
#include "rtl/PrivateTemp.h"
#include "rtl/StringList.h"

namespace Qx {

namespace {

struct ShowOptions {
  std::string file, png, pdf, header;
  uint32_t language = 0;
  bool withoutMarkup = false, grey = false;
  std::vector<std::string> keywords;
  int width = 900, height = 700;
};

int RunShow(const ShowOptions& o) {
  std::optional<Rtl::String> file = ExistingFile(o.file);
  if (!file) return 2;
  if (o.png.empty() && o.pdf.empty()) {
    ReportError("give --png OUT or --pdf OUT");
    return 2;
  }
  // The controls render offscreen: no display is needed.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR"))
    if (auto dir = Rtl::PrivateTempDir(u"qx-runtime")) setenv("XDG_RUNTIME_DIR", Rtl::ToUtf8(*dir).c_str(), 1);
  static int argc = 1;
  static char name[] = "qx";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  Controls::InstallQtProcessMessages();

  RicheditSourceTextU::TSourceTextRichEdit view(nullptr);
  view.SetBounds(0, 0, o.width, o.height);
  view.SetWithOrWithoutMarkup(o.withoutMarkup);
  SetStopAction([&view] { view.Stop(); });
  Progress progress("loading");
  if (!view.LoadedASourceText(*file, o.language, [&](int32_t p) { progress.Percent(p); })) {
    progress.Done();
    ReportError("cannot load the text of " + o.file);
    return 2;
  }
  progress.Done();
  Rtl::TStringList words;
  for (const std::string& w : o.keywords)
    if (!w.empty()) words.Add(Rtl::FromUtf8(w));
  if (words.Count() > 0) {
    Progress hl("highlighting");
    view.HighlightKWs(words, [&](int32_t p) { hl.Percent(p); });
  }
  if (o.grey && !o.withoutMarkup) view.ColourMarkupGrey(nullptr);
  if (words.Count() > 0) std::fprintf(stderr, "%d keyword occurrences\n", view.HighlightsFoundCount());
  if (!o.png.empty()) {
    Controls::SaveControlToPng(view, Rtl::FromUtf8(o.png));
    std::printf("%s\n", o.png.c_str());
  }
  if (!o.pdf.empty()) {
    PrintShownText(view, Rtl::FromUtf8(o.pdf), Rtl::FromUtf8(o.header.empty() ? o.file : o.header));
    std::printf("%s\n", o.pdf.c_str());
  }
  return 0;
}

}  // namespace

CommandAction SetupShow(CLI::App& app) {
  auto o = std::make_shared<ShowOptions>();
  CLI::App* sub = app.add_subcommand("show", "Show a source text (markup greyed or removed, keywords highlighted) as PNG or PDF");
  sub->add_option("FILE", o->file, "Source text: UTF-16 with a byte-order mark, 8-bit, or enciphered (.QXencrypted)")->required();
  sub->add_option("--language", o->language, "Locale identifier of an 8-bit text's language (e.g. 1049 Russian, 1041 Japanese)");
  sub->add_flag("--without-markup", o->withoutMarkup, "Remove the markup");
  sub->add_flag("--grey", o->grey, "Grey the markup");
  sub->add_option("--keywords", o->keywords, "Keywords to highlight, comma-separated")->delimiter(',');
  sub->add_option("--png", o->png, "Write the rendered control to this PNG file");
  sub->add_option("--pdf", o->pdf, "Print the text with a header to this PDF file");
  sub->add_option("--header", o->header, "Header of the printed first page (default: the file name)");
  sub->add_option("--width", o->width, "Width of the rendered control in pixels")->check(CLI::Range(100, 10000));
  sub->add_option("--height", o->height, "Height of the rendered control in pixels")->check(CLI::Range(100, 10000));
  return [o] { return RunShow(*o); };
}

}  // namespace Qx
