// One timed step per process, so that each has its own peak memory: the
// source text loader, greying and keyword highlighting of the source-text
// rich edit, and their peer, QTextDocument::setPlainText of the same text.
// Prints the step's wall time in seconds (the untimed set-up left out).
//   peers_driver load FILE [LCID]
//   peers_driver plain FILE | grey FILE | highlight FILE KEYWORDS
#include <QApplication>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "RicheditSourceTextU.h"
#include "myFileStringlists.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string ReadAll(const char* file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Load(const char* file, uint32_t language) {
  myFileStringlists::TQXSourceTextFileStringList list(language);
  const auto start = Clock::now();
  list.LoadFromFile(Rtl::FromUtf8(file));
  const double s = Seconds(start);
  if (list.Count() == 0) throw std::runtime_error("no lines loaded");
  return s;
}

// The peer gets the text already converted, as our controls get it from the
// loader: only the document's own work is timed.
double Plain(const char* file) {
  const std::string bytes = ReadAll(file);
  const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QTextDocument doc;
  const auto start = Clock::now();
  doc.setPlainText(text);
  return Seconds(start);
}

double Grey(const char* file) {
  RicheditSourceTextU::TSourceTextRichEdit edit(nullptr);
  if (!edit.LoadedASourceText(Rtl::FromUtf8(file), 0, nullptr)) throw std::runtime_error("text not loaded");
  int64_t found = 0;
  const auto start = Clock::now();
  edit.ColourMarkupGrey([&](int32_t, int32_t) { ++found; });
  const double s = Seconds(start);
  if (found == 0) throw std::runtime_error("no markup greyed");
  return s;
}

double Highlight(const char* file, const char* keywords) {
  RicheditSourceTextU::TSourceTextRichEdit edit(nullptr);
  if (!edit.LoadedASourceText(Rtl::FromUtf8(file), 0, nullptr)) throw std::runtime_error("text not loaded");
  Rtl::TStringList list;
  list.SetText(Rtl::FromUtf8(ReadAll(keywords)));
  const auto start = Clock::now();
  edit.HighlightKWs(list, nullptr);
  const double s = Seconds(start);
  if (edit.HighlightsFoundCount() == 0) throw std::runtime_error("no keyword highlighted");
  return s;
}

int Usage(const char* self) {
  std::fprintf(stderr, "usage: %s load FILE [LCID] | plain FILE | grey FILE | highlight FILE KEYWORDS\n", self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string step = argv[1];
  // Loading is not visual: that step starts no Qt application, so that its
  // peak memory is the loader's.
  std::optional<QApplication> app;
  if (step != "load") app.emplace(argc, argv);
  try {
    double s;
    if (step == "load")
      s = Load(argv[2], argc > 3 ? static_cast<uint32_t>(std::stoul(argv[3], nullptr, 0)) : 0x0409);
    else if (step == "plain")
      s = Plain(argv[2]);
    else if (step == "grey")
      s = Grey(argv[2]);
    else if (step == "highlight" && argc > 3)
      s = Highlight(argv[2], argv[3]);
    else
      return Usage(argv[0]);
    std::printf("%.6f\n", s);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", step.c_str(), e.what());
    return 1;
  }
  return 0;
}
