#pragma once
// The arguments a benchmark program reads after benchmark::Initialize has
// taken its own: counts given as "--name=N" and the names in order.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace QxBench {

// "--name=" and where its count goes; a smaller count is raised to minimum.
struct TCountOption {
  std::string_view Prefix;
  int* Value;
  int Minimum = 1;
};

// The arguments that are none of the counts, in order.
inline std::vector<std::string> ReadArgs(int argc, char** argv, std::initializer_list<TCountOption> counts) {
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto count =
        std::find_if(counts.begin(), counts.end(), [&](const TCountOption& c) { return arg.starts_with(c.Prefix); });
    if (count == counts.end()) {
      names.emplace_back(arg);
      continue;
    }
    *count->Value = std::max(count->Minimum, std::atoi(argv[i] + count->Prefix.size()));
  }
  return names;
}

}  // namespace QxBench
