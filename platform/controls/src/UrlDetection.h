#pragma once
// Where a paragraph's text names a URL (http://, https://, ftp://, file:,
// mailto: or a bare www.), for the rich edit's link detection. It needs no
// toolkit, so that it can be tested and fuzzed on its own.
#include <cstdint>
#include <string_view>
#include <vector>

namespace Controls {

// [Start, End) offsets in the text, in UTF-16 units.
struct TUrlRange {
  int32_t Start;
  int32_t End;
  bool operator==(const TUrlRange&) const = default;
};

// The URLs of one paragraph's text, in order and apart.
std::vector<TUrlRange> FindUrls(std::u16string_view text);

}  // namespace Controls
