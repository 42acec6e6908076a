// Loads one source text file with the source text string list and reports
// its time and the process's peak memory as a multiple of the file size.
//   source_text_load_bench --generate FOLDER [MEGABYTES]
//   source_text_load_bench --file=NAME [--language=LCID] [benchmark options]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "myFileStringlists.h"
#include "source_text_generator.h"

namespace {

void LoadFromFile(benchmark::State& state, const std::string& file, uint32_t language) {
  const Rtl::String name = Rtl::FromUtf8(file);
  const auto bytes = static_cast<double>(std::filesystem::file_size(file));
  // Built outside the loop, so only the loading is timed.
  myFileStringlists::TQXSourceTextFileStringList list(language);
  for (auto _ : state) {
    list.LoadFromFile(name);
    benchmark::DoNotOptimize(list.Count());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["lines"] = list.Count();
  // Linux gives ru_maxrss in KiB. A peak of 300,000 KiB for a file of 100,000,000 bytes yields
  // 3.07. The peak is that of the whole process, not of the list alone.
  state.counters["peak_x_file"] = static_cast<double>(usage.ru_maxrss) * 1024.0 / bytes;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  // Generating is a run of its own, so the generator's memory cannot count towards the peak of a
  // later load.
  if (argc >= 3 && std::strcmp(argv[1], "--generate") == 0) {
    const int64_t megabytes = argc >= 4 ? std::stoll(argv[3]) : 100;
    const auto texts = SourceTextBench::GenerateTexts(argv[2], megabytes * 1000 * 1000);
    std::printf("%s\n%s\n%lld lines\n", texts.ansiFile.c_str(), texts.utf16File.c_str(),
                static_cast<long long>(texts.lines));
    return 0;
  }
  std::string file;
  uint32_t language = 0x0409;
  // Initialize expects the program name first, as in argv.
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    // This program's options are picked out before the library sees the rest. Base 0 lets the
    // language be given as 0x409 or as 1033.
    if (std::strncmp(argv[i], "--file=", 7) == 0)
      file = argv[i] + 7;
    else if (std::strncmp(argv[i], "--language=", 11) == 0)
      language = static_cast<uint32_t>(std::stoul(argv[i] + 11, nullptr, 0));
    else
      rest.push_back(argv[i]);
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: %s --file=NAME [--language=LCID] | --generate FOLDER [MB]\n", argv[0]);
    return 2;
  }
  // A single iteration keeps the peak that of one load, without a reload over a filled list.
  benchmark::RegisterBenchmark("LoadFromFile", LoadFromFile, file, language)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  // Initialize lowers the count through the pointer as it removes options, so it needs a variable.
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
