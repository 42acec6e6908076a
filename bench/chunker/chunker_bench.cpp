// TFileChunker's split and restore against split -b and cat on the same
// file in the same folder, in alternating turns:
//   chunker_bench SOURCE WORKDIR [--rounds=N] [--chunk-size=N]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "PeerProcess.h"
#include "file_chunker.h"
#include "rtl/Exception.h"

namespace fs = std::filesystem;

namespace {

// The benchmark functions receive only a State, so main passes them its settings through the one
// global object of this type. It must be filled before RunSpecifiedBenchmarks starts the turns.
struct Setup {
  std::string source;
  fs::path work;
  int32_t chunkSize = 100000000;
  int64_t sourceSize = 0;
};
Setup g;

fs::path Folder(const char* name) { return g.work / name; }

// Empties the folders of earlier turns so that only one copy of the data
// besides the source is on disk at a time.
void Clean(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    // A folder that doesn't exist yet is no error here, so the first round needs no special case.
    fs::remove_all(Folder(n));
    fs::create_directories(Folder(n));
  }
}

// Runs a command (optionally with stdout to a file); true when it succeeded.
bool Run(std::vector<std::string> args, const std::string& stdoutFile = "") {
  // RunPeer gives -1 for a command that did not start or exit normally, so that counts as failure
  // just like a non-zero exit status.
  return QxBench::RunPeer(std::move(args), stdoutFile) == 0;
}

// Leaves its chunks in "ours" as the input of RestoreOurs. Cleaning comes before the loop and so
// stays out of the measured time.
void SplitOurs(benchmark::State& state) {
  Clean({"ours", "restored", "peer", "peer_restored"});
  for (auto _ : state) {
    file_chunker::TFileChunker chunker(nullptr);
    chunker.SetSourcename(Rtl::FromUtf8(g.source));
    chunker.SetChunkSize(g.chunkSize);
    chunker.SetDirCreating(Rtl::FromPath(Folder("ours")));
    try {
      if (chunker.MakeChunkFiles() <= 0) state.SkipWithError("no chunks written");
    } catch (const Rtl::Exception& e) {
      state.SkipWithError(Rtl::ToUtf8(e.Message()).c_str());
    }
  }
  // Counts the source once, which fits the single iteration set in main; with more iterations the
  // size would have to be multiplied by their number.
  state.SetBytesProcessed(g.sourceSize);
}

void RestoreOurs(benchmark::State& state) {
  // Only the output folder is emptied, because "ours" still holds the chunks to be read.
  Clean({"restored"});
  std::string first;
  // The restore is started from the first chunk's file. The prefix runs on past the number, so
  // "chunk 10 of 12" does not match.
  for (const auto& e : fs::directory_iterator(Folder("ours")))
    if (e.path().filename().string().rfind("chunk 1 of ", 0) == 0) first = e.path().string();
  for (auto _ : state) {
    file_chunker::TFileChunker chunker(nullptr);
    chunker.SetSourcename(Rtl::FromUtf8(first));
    chunker.SetDirRestoring(Rtl::FromPath(Folder("restored")));
    try {
      if (!chunker.RestoreAllChunks()) state.SkipWithError("restore failed its checks");
    } catch (const Rtl::Exception& e) {
      state.SkipWithError(Rtl::ToUtf8(e.Message()).c_str());
    }
  }
  state.SetBytesProcessed(g.sourceSize);
}

// This also deletes the chunks in "ours", so RestoreOurs has to run before it.
void SplitPeer(benchmark::State& state) {
  Clean({"ours", "restored", "peer", "peer_restored"});
  for (auto _ : state)
    if (!Run({"split", "-b", std::to_string(g.chunkSize), g.source, (Folder("peer") / "x").string()}))
      state.SkipWithError("split failed");
  state.SetBytesProcessed(g.sourceSize);
}

void RestorePeer(benchmark::State& state) {
  Clean({"peer_restored"});
  std::vector<std::string> pieces;
  for (const auto& e : fs::directory_iterator(Folder("peer"))) pieces.push_back(e.path().string());
  // Directory order is unspecified, but cat must get the pieces in sequence. The suffixes split
  // gives sort by name: 250 MB in chunks of 100 MB yields xaa, xab and the shorter xac.
  std::sort(pieces.begin(), pieces.end());
  std::vector<std::string> args = {"cat"};
  args.insert(args.end(), pieces.begin(), pieces.end());
  const std::string out = (Folder("peer_restored") / "big").string();
  for (auto _ : state)
    if (!Run(args, out)) state.SkipWithError("cat failed");
  if (static_cast<int64_t>(fs::file_size(out)) != g.sourceSize) state.SkipWithError("cat wrote the wrong size");
  state.SetBytesProcessed(g.sourceSize);
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own options out of argv first; otherwise ReadArgs would return them as
  // names and the count of two would fail.
  benchmark::Initialize(&argc, argv);
  int rounds = 5;
  const std::vector<std::string> names =
      QxBench::ReadArgs(argc, argv, {{"--rounds=", &rounds}, {"--chunk-size=", &g.chunkSize}});
  if (names.size() != 2) {
    std::fprintf(stderr, "usage: %s SOURCE WORKDIR [--rounds=N] [--chunk-size=N] [benchmark options]\n", argv[0]);
    return 2;
  }
  g.source = names[0];
  g.work = names[1];
  g.sourceSize = static_cast<int64_t>(fs::file_size(g.source));
  // Alternate the peers so that both meet the same cache and machine state.
  for (int round = 1; round <= rounds; ++round) {
    const std::string suffix = "/round:" + std::to_string(round);
    // The order matters: each restore reads what the split just before it wrote, so a benchmark
    // filter must keep both of a pair.
    const std::pair<const char*, void (*)(benchmark::State&)> turns[] = {{"split/ours", SplitOurs},
                                                                         {"restore/ours", RestoreOurs},
                                                                         {"split/peer", SplitPeer},
                                                                         {"restore/peer", RestorePeer}};
    // This only registers the turns, under names such as "split/ours/round:1". They are timed by
    // the wall clock, since the peers' work is done in child processes whose CPU time is not this
    // process's own.
    for (const auto& [name, fn] : turns)
      benchmark::RegisterBenchmark((name + suffix).c_str(), fn)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g.work / "ours");
  fs::remove_all(g.work / "restored");
  fs::remove_all(g.work / "peer");
  fs::remove_all(g.work / "peer_restored");
  return 0;
}
