// qx show FILE ...: a source text through the real source-text rich edit,
// offscreen, rendered to PNG (and printed to PDF with a header).
#include <QApplication>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "CommandLine.h"
#include "Console.h"
#include "PrintableName.h"
#include "RicheditSourceTextU.h"
#include "ShowPrinting.h"
#include "TextCommands.h"
#include "controls/Forms.h"
#include "controls/Snapshot.h"
#include "rtl/Files.h"
#include "rtl/PrivateTemp.h"
#include "rtl/StringList.h"

namespace Qx {

namespace {

// The parser fills these fields before RunShow reads them. The language stays text because it may
// be the word auto as well as a number; ShowLanguage turns it into an identifier.
struct ShowOptions {
  std::string file, png, pdf, header, keywords;
  std::string language = "0";
  bool withoutMarkup = false, grey = false;
  int width = 900, height = 700;
};

// Qt's warnings are about conditions qx reports itself, in its own words.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Debug, info and warning messages are dropped here. After a fatal one Qt ends the process once
  // this handler returns, so the reason has to be printed now.
  if (type == QtCriticalMsg || type == QtFatalMsg) ReportError("Qt: " + message.toStdString());
}

// An output must not replace the text it is made from, nor the other output.
bool OutputsAreSound(const ShowOptions& o) {
  for (const std::string* out : {&o.png, &o.pdf}) {
    if (out->empty()) continue;
    // SameFile compares the files themselves, so a link to the input or another spelling of its
    // path is caught too. An output that does not exist yet matches nothing.
    if (SameFile(*out, o.file)) {
      ReportError("the output " + *out + " is the input file " + o.file);
      return false;
    }
  }
  // The names are compared as text as well, because SameFile finds no match while neither file
  // exists yet.
  if (!o.png.empty() && !o.pdf.empty() && (o.png == o.pdf || SameFile(o.png, o.pdf))) {
    ReportError("--png and --pdf name the same file: " + o.png);
    return false;
  }
  return true;
}

// Splits at commas and skips empty pieces: "if,,else" adds "if" (0 to 2), nothing at 3, then
// "else" (4 to 8), and from = 9 ends the loop. Spaces are kept as part of a keyword. An empty
// string gives an empty list.
Rtl::TStringList KeywordList(const std::string& commaSeparated) {
  Rtl::TStringList words;
  size_t from = 0;
  while (from <= commaSeparated.size()) {
    size_t to = commaSeparated.find(',', from);
    if (to == std::string::npos) to = commaSeparated.size();
    if (to > from) words.Add(Rtl::FromUtf8(commaSeparated.substr(from, to - from)));
    from = to + 1;
  }
  return words;
}

// A locale identifier (decimal, or hexadecimal after 0x), or "auto" to find
// the text's code page.
std::optional<uint32_t> ShowLanguage(const std::string& text) {
  if (text == "auto") return myFileStringlists::LanguageAuto;
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  const std::string digits = hex ? text.substr(2) : text;
  uint32_t value = 0;
  // from_chars takes no leading space or minus sign and reports a value beyond 32 bits as an
  // error; comparing end refuses trailing characters, as in "1049x". Both "1049" and "0x419" give
  // 1049.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    ReportError("unknown --language " + text +
                ": give a Windows locale identifier such as 1033, 1049 or 1041, or auto");
    return std::nullopt;
  }
  if (!KnownLanguage(value)) return std::nullopt;
  return value;
}

// Returns the exit status: 0 when the outputs are made, 2 for unusable arguments or a text without
// lines, 130 when stopped. The arguments are checked before the QApplication is built, so a
// mistake costs no start of Qt.
int RunShow(const ShowOptions& o) {
  std::optional<Rtl::String> file = ExistingFile(o.file);
  if (!file) return 2;
  const std::optional<uint32_t> language = ShowLanguage(o.language);
  if (!language) return 2;
  if (o.png.empty() && o.pdf.empty()) {
    ReportError("give --png OUT or --pdf OUT");
    return 2;
  }
  if (!OutputsAreSound(o)) return 2;
  // The controls render offscreen: no display is needed.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR"))
    if (auto dir = Rtl::PrivateTempDir(u"qx-runtime")) setenv("XDG_RUNTIME_DIR", Rtl::ToUtf8(*dir).c_str(), 1);
  qInstallMessageHandler(QtMessages);
  // QApplication keeps references to argc and argv, so they must outlive it; static storage
  // ensures that.
  static int argc = 1;
  static char name[] = "qx";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  Controls::InstallQtProcessMessages();
  // Comes after Qt's message processing is installed: it wraps the hook it finds, and a hook set
  // later in its place would drop the check for Ctrl-C.
  InstallInterruptHook();

  RicheditSourceTextU::TSourceTextRichEdit view(nullptr);
  Controls::TBitmap image;
  {
    // Nothing is written until the outputs: Qt's layout of a long paragraph
    // has no point to stop at, so Ctrl-C ends qx there at once.
    const AbandonableWork untilTheOutputs;
    view.SetBounds(0, 0, o.width, o.height);
    view.SetWithOrWithoutMarkup(o.withoutMarkup);
    SetStopAction([&view] { view.Stop(); });
    Progress progress("loading");
    if (!view.LoadedASourceText(*file, *language, [&](int32_t p) { progress.Percent(p); })) {
      // Clears the progress line first, so that the error starts on an empty line.
      progress.Done();
      ReportError("cannot show " + PrintableName(o.file) + ": it holds no line of text");
      return 2;
    }
    progress.Done();
    if (*language == myFileStringlists::LanguageAuto) {
      const auto found = view.SourceText().DetectedCodePage();
      std::fprintf(stderr, "code page %u found (confidence %d%s)\n", found.CodePage, found.Confidence,
                   found.Signature ? ", by its signature" : "");
    }
    const Rtl::TStringList words = KeywordList(o.keywords);
    if (words.Count() > 0) {
      Progress hl("highlighting");
      view.HighlightKWs(words, [&](int32_t p) { hl.Percent(p); });
    }
    if (o.grey && !o.withoutMarkup) view.ColourMarkupGrey(nullptr);
    if (Interrupted()) {
      ReportError("stopped");
      return 130;
    }
    if (words.Count() > 0) std::fprintf(stderr, "%d keyword occurrences\n", view.HighlightsFoundCount());
    // Painted while Ctrl-C may still end qx, but saved after this block: from then on a first
    // Ctrl-C just sets a flag, so it does not cut the PNG off halfway.
    if (!o.png.empty()) image = Controls::PaintControlToBitmap(view);
  }
  if (!o.png.empty()) {
    image.SaveToPng(Rtl::FromUtf8(o.png));
    std::printf("%s\n", PrintableName(o.png).c_str());
  }
  if (!o.pdf.empty()) {
    // The PDF is written beside its name until it is whole: that file goes too.
    const AbandonableWork printing(SiblingNamesOf(o.pdf));
    PrintShownText(view, Rtl::FromUtf8(o.pdf), Rtl::FromUtf8(o.header.empty() ? o.file : o.header));
  }
  if (!o.pdf.empty()) std::printf("%s\n", PrintableName(o.pdf).c_str());
  return 0;
}

}  // namespace

// The options live in a shared_ptr because the parser writes into them after this function has
// returned; the returned action keeps them alive until it runs.
CommandAction ShowCommand(CommandLine& commandLine) {
  auto o = std::make_shared<ShowOptions>();
  Subcommand sub = commandLine.AddSubcommand(kShowName, kShowDescription);
  sub.AddOption("FILE", o->file, "Source text: UTF-16 with a byte-order mark, 8-bit, or enciphered (.QXencrypted)")
      .Required();
  sub.AddOption("--language", o->language,
                "Locale identifier of an 8-bit text's language (e.g. 1049 Russian, 1041 Japanese), or auto to find "
                "the text's code page");
  sub.AddFlag("--without-markup", o->withoutMarkup, "Remove the markup");
  sub.AddFlag("--grey", o->grey, "Grey the markup");
  sub.AddOption("--keywords", o->keywords, "Keywords to highlight, comma-separated (one argument)");
  // Neither output is marked Required, since one of the two is enough; RunShow refuses a call with
  // none.
  sub.AddOption("--png", o->png, "Write the rendered control to this PNG file");
  sub.AddOption("--pdf", o->pdf, "Print the text with a header to this PDF file");
  sub.AddOption("--header", o->header, "Header of the printed first page (default: the file name)");
  sub.AddOption("--width", o->width, "Width of the rendered control in pixels").InRange(100, 10000);
  sub.AddOption("--height", o->height, "Height of the rendered control in pixels").InRange(100, 10000);
  return [o] { return RunShow(*o); };
}

}  // namespace Qx
