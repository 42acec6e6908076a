// The iterator's walk and file pass against find on the same tree, in
// alternating turns, with the CPU time of each: iterator_bench HEAD [--rounds=N]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "MyFileHandling.h"
#include "PeerProcess.h"
#include "rtl/Application.h"

namespace {

// The peak before the first walk: what a walk holds is the peak beyond it.
double gPeakBeforeMiB = 0;

// CPU seconds of this process (all its threads), or of its children waited for.
double CpuSeconds(int who) {
  struct rusage u {};
  ::getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The process's peak resident memory so far, in MiB.
double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The kernel gives the figure in kB after the six characters of "VmHWM:". strtod skips the
  // blanks and stops at the unit, so "VmHWM:   20480 kB" gives 20.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  // Reached when the file cannot be read or has no such line.
  return 0;
}

void Ours(benchmark::State& state, const std::string& head) {
  Rtl::Application()->SetProcessMessagesHook([] {});
  for (auto _ : state) {
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    MyFileHandling::TFileAndDirIterator it(nullptr);
    it.SetHeadDir(Rtl::FromUtf8(head));
    it.SetIncludeSubFolders(true);
    int64_t handedOut = 0, bytes = 0;
    it.OnProcessingAFile = [&](const Rtl::String&, Perusedir::TMySearchRec& sr) {
      ++handedOut;
      bytes += sr.Size;
    };
    it.OnFilesProgress = [](int32_t) {};
    it.OnProcessingAFolder = [](const Rtl::String&, int32_t, int32_t, int32_t) {};
    it.IterateFindingFiles();
    it.ProcessAllFilesFound();
    benchmark::DoNotOptimize(bytes);
    state.counters["files"] = static_cast<double>(handedOut);
    state.counters["cpu_s"] = CpuSeconds(RUSAGE_SELF) - cpuBefore;
  }
  state.counters["peak_rss_mib"] = PeakResidentMiB();
  state.counters["peak_before_mib"] = gPeakBeforeMiB;
  Rtl::Application()->SetProcessMessagesHook(nullptr);
}

// find HEAD -type f -printf '%p %s %T@\n' >/dev/null
void Find(benchmark::State& state, const std::string& head) {
  for (auto _ : state) {
    const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
    const int status = QxBench::RunPeer({"find", head, "-type", "f", "-printf", "%p %s %T@\n"}, "/dev/null");
    state.counters["cpu_s"] = CpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    if (status < 0) {
      state.SkipWithError("cannot start find");
      break;
    }
    if (status != 0) state.SkipWithError("find failed");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int rounds = 5;
  const std::vector<std::string> names = QxBench::ReadArgs(argc, argv, {{"--rounds=", &rounds}});
  if (names.size() != 1) {
    std::fprintf(stderr, "usage: %s HEAD [--rounds=N] [benchmark options]\n", argv[0]);
    return 2;
  }
  static const std::string head = names[0];
  gPeakBeforeMiB = PeakResidentMiB();
  // Alternate the peers so that both meet the same cache and machine state.
  for (int round = 1; round <= rounds; ++round) {
    const std::string suffix = "/round:" + std::to_string(round);
    benchmark::RegisterBenchmark(("walk/ours" + suffix).c_str(), Ours, head)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("walk/find" + suffix).c_str(), Find, head)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
