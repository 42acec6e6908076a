// TFileComparer's block comparison against cmp on the same files, in
// alternating turns: comparer_bench SAME1 SAME2 EARLY1 EARLY2 [--rounds=N]
// SAME1/SAME2 are identical; EARLY1/EARLY2 differ in their first block.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "PeerProcess.h"
#include "file_comparer.h"

namespace {

struct FilePair {
  std::string first, second;
  bool identical;
};

void Ours(benchmark::State& state, const FilePair& files) {
  file_comparer::TFileComparer comparer(nullptr);
  comparer.SetSilentComparison(true);
  comparer.SetFile1(Rtl::FromUtf8(files.first));
  comparer.SetFile2(Rtl::FromUtf8(files.second));
  for (auto _ : state) {
    const float percent = comparer.PercentMatching(false);
    if ((percent >= 100.0f) != files.identical) state.SkipWithError("wrong verdict");
  }
}

// Runs `cmp -s` and waits for it; exit status 0 means identical, 1 different.
void Cmp(benchmark::State& state, const FilePair& files) {
  const int expected = files.identical ? 0 : 1;
  for (auto _ : state) {
    const int status = QxBench::RunPeer({"cmp", "-s", files.first, files.second});
    if (status < 0) {
      state.SkipWithError("cannot start cmp");
      break;
    }
    if (status != expected) state.SkipWithError("wrong cmp status");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int rounds = 5;
  const std::vector<std::string> names = QxBench::ReadArgs(argc, argv, {{"--rounds=", &rounds}});
  if (names.size() != 4) {
    std::fprintf(stderr, "usage: %s SAME1 SAME2 EARLY1 EARLY2 [--rounds=N] [benchmark options]\n", argv[0]);
    return 2;
  }
  static const FilePair identical{names[0], names[1], true};
  static const FilePair early{names[2], names[3], false};
  // Alternate the peers so that both meet the same cache and machine state.
  for (int round = 1; round <= rounds; ++round) {
    const std::string suffix = "/round:" + std::to_string(round);
    for (const auto* pair : {&identical, &early}) {
      const std::string set = pair->identical ? "identical" : "differ_first_block";
      benchmark::RegisterBenchmark((set + "/ours" + suffix).c_str(), Ours, *pair)
          ->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((set + "/cmp" + suffix).c_str(), Cmp, *pair)
          ->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
