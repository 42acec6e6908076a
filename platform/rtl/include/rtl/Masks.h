#pragma once
// File masks as on Windows: case-insensitive, '*' and '?', "*.*" matches every
// name (also one without a dot), several masks separated by ';'.
#include <vector>
#include "rtl/String.h"

namespace Rtl {

bool MatchesMask(StringView name, StringView mask);

// A parsed list of ';'-separated masks; an empty list matches nothing.
class TMaskList {
public:
  TMaskList() = default;
  explicit TMaskList(StringView masks);
  bool Matches(StringView name) const;
  bool Empty() const { return FMasks.empty(); }
  // Whether every name matches ("*" or "*.*" among the masks).
  bool MatchesAll() const { return FAll; }
  const std::vector<String>& Masks() const { return FMasks; }
private:
  std::vector<String> FMasks;  // upper-cased
  bool FAll = false;
};

}  // namespace Rtl
