// Times the steps of showing a source text in the source-text rich edit, and
// the peer, QTextDocument::setPlainText of the same text, in the same run:
// LoadedASourceText, ColourMarkupGrey and HighlightKWs, each with its ratio
// to the peer; greying also beside the document's own formatting of the
// same ranges.
//   source_text_show_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "RicheditSourceTextU.h"

namespace {

constexpr int kTags = 500000;
constexpr int kKeywords = 1000;
constexpr size_t kBytes = 10 * 1000 * 1000;

struct TSample {
  std::string fileName;
  QString text;  // as the document peer gets it
  Rtl::TStringList keywords;
};

// A text of about kBytes: words from a vocabulary of 20,000 with exactly
// kTags tags among them, CR LF lines, and kKeywords of the words as keywords.
TSample& Sample() {
  static TSample sample = [] {
    TSample s;
    std::mt19937 random(20261222);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 20000; ++i) {
      std::string w;
      const int length = 3 + static_cast<int>(random() % 8);
      for (int j = 0; j < length; ++j) w.push_back(static_cast<char>('a' + random() % 26));
      vocabulary.push_back(w);
    }
    std::string text;
    text.reserve(kBytes + 200);
    int tags = 0;
    int onLine = 0;
    while (text.size() < kBytes) {
      text += vocabulary[random() % vocabulary.size()];
      text += ' ';
      if (tags < kTags && random() % 2 == 0) {
        text += (tags % 2 == 0) ? "<t>" : "</t>";
        ++tags;
      }
      if (++onLine == 14) {
        text += "\r\n";
        onLine = 0;
      }
    }
    while (tags < kTags) {  // the rest of the tags, if the words ran out first
      text += "<t> ";
      ++tags;
    }
    for (int i = 0; i < kKeywords; ++i) s.keywords.Add(Rtl::FromUtf8(vocabulary[static_cast<size_t>(i) * 20]));
    s.fileName = (std::filesystem::temp_directory_path() / "qx_source_text_show_bench.txt").string();
    std::ofstream(s.fileName, std::ios::binary) << text;
    s.text = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return s;
  }();
  return sample;
}

void PeerSetPlainText(benchmark::State& state) {
  const QString& text = Sample().text;
  for (auto _ : state) {
    QTextDocument doc;
    doc.setPlainText(text);
    benchmark::DoNotOptimize(doc.characterCount());
  }
}

// The document's own cost of formatting the tag stretches: one edit block of
// cursor merges over the same ranges that greying colours.
void PeerMergeTagFormats(benchmark::State& state) {
  const QString& text = Sample().text;
  QTextCharFormat grey;
  grey.setForeground(QColor(192, 192, 192));
  grey.setBackground(QColor(255, 255, 255));
  for (auto _ : state) {
    state.PauseTiming();
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    doc.setPlainText(text);
    const QString raw = doc.toRawText();
    state.ResumeTiming();
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (qsizetype on = raw.indexOf(u'<'); on >= 0; on = raw.indexOf(u'<', on + 1)) {
      const qsizetype off = raw.indexOf(u'>', on + 1);
      if (off < 0) break;
      c.setPosition(static_cast<int>(on));
      c.setPosition(static_cast<int>(off + 1), QTextCursor::KeepAnchor);
      c.mergeCharFormat(grey);
    }
    c.endEditBlock();
  }
}

void LoadedASourceText(benchmark::State& state, bool withWindow) {
  RicheditSourceTextU::TSourceTextRichEdit edit(nullptr);
  if (withWindow) {
    edit.SetBounds(0, 0, 800, 600);
    edit.HandleNeeded();
  }
  const Rtl::String name = Rtl::FromUtf8(Sample().fileName);
  for (auto _ : state) benchmark::DoNotOptimize(edit.LoadedASourceText(name, 0, nullptr));
  state.counters["chars"] = edit.CharCount();
}

void ColourMarkupGrey(benchmark::State& state, bool withWindow) {
  RicheditSourceTextU::TSourceTextRichEdit edit(nullptr);
  if (withWindow) {
    edit.SetBounds(0, 0, 800, 600);
    edit.HandleNeeded();
  }
  const Rtl::String name = Rtl::FromUtf8(Sample().fileName);
  int64_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    edit.LoadedASourceText(name, 0, nullptr);
    found = 0;
    state.ResumeTiming();
    edit.ColourMarkupGrey([&](int32_t, int32_t) { ++found; });
  }
  state.counters["openings"] = static_cast<double>(found);
}

void HighlightKWs(benchmark::State& state) {
  RicheditSourceTextU::TSourceTextRichEdit edit(nullptr);
  const Rtl::String name = Rtl::FromUtf8(Sample().fileName);
  for (auto _ : state) {
    state.PauseTiming();
    edit.LoadedASourceText(name, 0, nullptr);
    state.ResumeTiming();
    edit.HighlightKWs(Sample().keywords, nullptr);
  }
  state.counters["highlights"] = edit.HighlightsFoundCount();
}

// Prints the usual table and keeps each benchmark's time for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        times[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Sample();
  for (auto* b : {benchmark::RegisterBenchmark("PeerSetPlainText", PeerSetPlainText),
                  benchmark::RegisterBenchmark("PeerMergeTagFormats", PeerMergeTagFormats),
                  benchmark::RegisterBenchmark("LoadedASourceText", LoadedASourceText, false),
                  benchmark::RegisterBenchmark("LoadedASourceTextInAWindow", LoadedASourceText, true),
                  benchmark::RegisterBenchmark("ColourMarkupGrey", ColourMarkupGrey, false),
                  // The same with a window, which lays the document out again once.
                  benchmark::RegisterBenchmark("ColourMarkupGreyInAWindow", ColourMarkupGrey, true),
                  benchmark::RegisterBenchmark("HighlightKWs", HighlightKWs)})
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::filesystem::remove(Sample().fileName);
  const double peer = reporter.times["PeerSetPlainText"];
  if (peer > 0) {
    for (const auto& [step, goal] : {std::pair{"LoadedASourceText", 3.0}, std::pair{"ColourMarkupGrey", 1.5},
                                     std::pair{"HighlightKWs", 1.5}})
      if (reporter.times.count(step))
        std::printf("%-18s / setPlainText: %.2f (goal <= %g)\n", step, reporter.times[step] / peer, goal);
    const double merges = reporter.times["PeerMergeTagFormats"];
    if (merges > 0 && reporter.times.count("ColourMarkupGrey"))
      std::printf("ColourMarkupGrey   / the document's own merges of the tag ranges: %.2f\n",
                  reporter.times["ColourMarkupGrey"] / merges);
  }
  benchmark::Shutdown();
  return 0;
}
