#pragma once
// Finds every whole-word occurrence of many keywords in one pass over a text
// (an Aho-Corasick automaton over case-folded code points). Word characters
// are those of Rtl::IsWordCharacter.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "rtl/String.h"

namespace Keyword_matcher {

// Unicode simple case folding of one code point (no length change, no
// language rules: dotted capital I and sharp s stay themselves).
char32_t FoldCase(char32_t c);

struct TWordHit {
  int32_t Start = 0;   // UTF-16 index in the text
  int32_t Length = 0;  // UTF-16 units
  bool operator==(const TWordHit&) const = default;
};

class TKeywordMatcher {
public:
  // Keywords that differ only by case count once; empty ones are ignored.
  explicit TKeywordMatcher(const std::vector<Rtl::String>& keywords);

  // Every occurrence that is not part of a longer run of word characters,
  // compared by simple case folding, ordered by start and then by length.
  // Progress gets rising percentages of the text scanned.
  std::vector<TWordHit> FindAll(std::u16string_view text, const std::function<void(int32_t)>& progress) const;

private:
  struct TNode {
    std::vector<std::pair<char32_t, int32_t>> Next;  // sorted by character
    int32_t Fail = 0;
    int32_t Output = -1;      // the pattern that ends here
    int32_t OutputLink = -1;  // nearest node on the fail chain with an output
  };
  struct TPattern {
    int32_t CodePoints = 0;
    bool StartsWithWordChar = false;
    bool EndsWithWordChar = false;
  };
  int32_t Child(int32_t node, char32_t c) const;
  int32_t Step(int32_t node, char32_t c) const;
  void AddKeyword(std::u16string_view word);
  void BuildLinks();

  std::vector<TNode> FNodes;
  std::vector<TPattern> FPatterns;
  std::vector<int32_t> FRootBmp;  // the root's children for BMP characters
  // The complete transitions for ASCII characters, 128 per node (kept only
  // while the automaton is small), so that most steps are one lookup.
  std::vector<int32_t> FAsciiStep;
  int32_t FLongest = 0;
};

}  // namespace Keyword_matcher
