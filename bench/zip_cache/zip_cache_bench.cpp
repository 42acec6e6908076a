// A walk with zip archives over a large cache of extracted archives, and the
// prune of that cache from its index and by measuring every folder:
//   zip_cache_bench CORPUS SCRATCH [--entries=N] [--rounds=N]
// The cache is made under SCRATCH (the walk's temporary folder) as folders
// of empty copies, 100 to an archive, and indexed by one untimed prune.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "MyFileHandling.h"
#include "rtl/Application.h"
#include "rtl/Paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopiesPerArchive = 100;

fs::path CacheFolder(const fs::path& scratch) { return scratch / ("qx-zip-cache-" + std::to_string(::getuid())); }

// Archive folders of empty copies in a sub-folder each, as earlier walks
// leave them, last used two hours ago (kept by the prune, not in use).
bool MakeCache(const fs::path& cache, int entries) {
  fs::create_directories(cache);
  fs::permissions(cache, fs::perms::owner_all);
  const time_t at = std::time(nullptr) - 2 * 3600;
  const struct timespec times[2] = {{at, 0}, {at, 0}};
  for (int made = 0, archive = 0; made < entries; ++archive) {
    char key[17];
    std::snprintf(key, sizeof key, "%016x", archive + 1);
    const fs::path folder = cache / key;
    fs::create_directories(folder / "texts");
    for (int i = 0; i < kCopiesPerArchive && made < entries; ++i, ++made) {
      const int fd = ::open((folder / "texts" / ("text " + std::to_string(i) + ".txt")).c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) return false;
      ::close(fd);
    }
    if (::utimensat(AT_FDCWD, folder.c_str(), times, 0) != 0) return false;
  }
  return true;
}

int WalkWithZips(const std::string& corpus) {
  MyFileHandling::TFileAndDirIterator it(nullptr);
  it.SetHeadDir(Rtl::FromUtf8(corpus));
  it.SetIncludeSubFolders(true);
  it.SetReadZipfiles(true);
  int files = 0;
  it.OnProcessingAFile = [&](const Rtl::String&, Perusedir::TMySearchRec&) { ++files; };
  it.IterateFindingFiles();
  it.ProcessAllFilesFound();
  return files;
}

void Walk(benchmark::State& state, const std::string& corpus) {
  for (auto _ : state) state.counters["files"] = WalkWithZips(corpus);
}

// A prune that removes nothing: the cache is over the default bound (each
// copy costs at least a block for its inode), which is raised here so that
// the cache stays as made.
void PruneKeepingAll(const fs::path& cache, bool measureAll) {
  Perusedir::TPeruseDir walker(u"*.*", u"*.*", u"*.*", u"", u"", true, false, false, false);
  walker.ZipCacheMaxBytes = int64_t{1} << 40;
  walker.ZipFreeSpaceReserve = 0;
  walker.ZipFreeInodeReserve = 0;
  if (measureAll) walker.ZipCacheMeasureInterval = 0;
  walker.PruneZipCache(Rtl::FromPath(cache));
}

void Prune(benchmark::State& state, const fs::path& cache, bool measureAll) {
  for (auto _ : state) PruneKeepingAll(cache, measureAll);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int entries = 300000, rounds = 5;
  const std::vector<std::string> names =
      QxBench::ReadArgs(argc, argv, {{"--entries=", &entries, 0}, {"--rounds=", &rounds}});
  if (names.size() != 2) {
    std::fprintf(stderr, "usage: %s CORPUS SCRATCH [--entries=N] [--rounds=N] [benchmark options]\n", argv[0]);
    return 2;
  }
  static const std::string corpus = names[0];
  static const fs::path scratch = names[1];
  static const fs::path cache = CacheFolder(scratch);
  ::setenv("TMPDIR", scratch.c_str(), 1);
  Rtl::Application()->SetProcessMessagesHook([] {});
  if (!MakeCache(cache, entries)) {
    std::fprintf(stderr, "%s: cannot make the cache: %s\n", cache.c_str(), std::strerror(errno));
    return 1;
  }
  // Indexes the cache; the walks that follow find no prune due (the last is
  // recent) and read the index's first lines only.
  PruneKeepingAll(cache, true);
  WalkWithZips(corpus);

  const std::string label = std::to_string(entries) + " cached entries";
  benchmark::RegisterBenchmark(("walk with zips over " + label).c_str(), Walk, corpus)
      ->Iterations(rounds)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("prune from the index of " + label).c_str(), Prune, cache, false)
      ->Iterations(rounds)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("prune measuring " + label).c_str(), Prune, cache, true)
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Rtl::Application()->SetProcessMessagesHook(nullptr);
  return 0;
}
