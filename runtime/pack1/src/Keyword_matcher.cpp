#include "Keyword_matcher.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <deque>

#include "rtl/WordCharacters.h"

namespace Keyword_matcher {

namespace {

constexpr char32_t kAscii = 128;
// Nodes beyond this leave the ASCII table out (it takes 512 bytes a node).
constexpr size_t kMaxTableNodes = 32768;

// The code point that starts at i, and how many units it takes; a lone
// surrogate stands for itself.
char32_t CodePointAt(std::u16string_view s, size_t i, int& units) {
  const char16_t c = s[i];
  if (U16_IS_LEAD(c) && i + 1 < s.size() && U16_IS_TRAIL(s[i + 1])) {
    units = 2;
    return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(c, s[i + 1]));
  }
  units = 1;
  return c;
}

// The code point that ends just before index end.
char32_t CodePointBefore(std::u16string_view s, size_t end) {
  const char16_t c = s[end - 1];
  if (U16_IS_TRAIL(c) && end >= 2 && U16_IS_LEAD(s[end - 2]))
    return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(s[end - 2], c));
  return c;
}

// Called once a character: kept inside this unit so that it inlines (the
// exported form could be interposed, and costs a call each).
char32_t FoldBeyondAscii(char32_t c) {
  // The scan folds every character: ICU's lookup is taken once per BMP code
  // point (0 marks one whose folding leaves the BMP, asked for each time).
  static const std::vector<char16_t> kBmp = [] {
    std::vector<char16_t> table(0x10000);
    for (UChar32 u = 0; u < 0x10000; ++u) {
      const UChar32 f = u_foldCase(u, U_FOLD_CASE_DEFAULT);
      table[static_cast<size_t>(u)] = f < 0x10000 ? static_cast<char16_t>(f) : u'\0';
    }
    return table;
  }();
  if (c < 0x10000) {
    if (const char16_t f = kBmp[c]; f != u'\0') return f;
  }
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

inline char32_t Fold(char32_t c) {
  if (c < kAscii) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  return FoldBeyondAscii(c);
}

}  // namespace

char32_t FoldCase(char32_t c) { return Fold(c); }

TKeywordMatcher::TKeywordMatcher(const std::vector<Rtl::String>& keywords) : FRootBmp(0x10000, 0) {
  FNodes.emplace_back();
  for (const auto& word : keywords) AddKeyword(word);
  BuildLinks();
}

int32_t TKeywordMatcher::Child(int32_t node, char32_t c) const {
  if (node == 0 && c < 0x10000) return FRootBmp[c];
  const auto& next = FNodes[static_cast<size_t>(node)].Next;
  auto it = std::lower_bound(next.begin(), next.end(), c, [](const auto& e, char32_t v) { return e.first < v; });
  return it != next.end() && it->first == c ? it->second : 0;
}

void TKeywordMatcher::AddKeyword(std::u16string_view word) {
  if (word.empty()) return;
  int32_t node = 0;
  int32_t count = 0;
  char32_t first = 0, last = 0;
  for (size_t i = 0; i < word.size();) {
    int units = 1;
    const char32_t c = Fold(CodePointAt(word, i, units));
    i += static_cast<size_t>(units);
    if (count == 0) first = c;
    last = c;
    ++count;
    int32_t child = Child(node, c);
    if (child == 0) {
      child = static_cast<int32_t>(FNodes.size());
      FNodes.emplace_back();
      auto& next = FNodes[static_cast<size_t>(node)].Next;
      next.insert(std::lower_bound(next.begin(), next.end(), c, [](const auto& e, char32_t v) { return e.first < v; }),
                  {c, child});
      if (node == 0 && c < 0x10000) FRootBmp[c] = child;
    }
    node = child;
  }
  auto& end = FNodes[static_cast<size_t>(node)];
  if (end.Output >= 0) return;  // the same word again, perhaps in another case
  end.Output = static_cast<int32_t>(FPatterns.size());
  FPatterns.push_back({count, Rtl::IsWordCharacter(first), Rtl::IsWordCharacter(last)});
  FLongest = std::max(FLongest, count);
}

int32_t TKeywordMatcher::Step(int32_t node, char32_t c) const {
  if (c < kAscii && !FAsciiStep.empty()) return FAsciiStep[static_cast<size_t>(node) * kAscii + c];
  for (;;) {
    const int32_t child = Child(node, c);
    if (child != 0 || node == 0) return child;
    node = FNodes[static_cast<size_t>(node)].Fail;
  }
}

void TKeywordMatcher::BuildLinks() {
  std::deque<int32_t> queue;
  for (const auto& [c, child] : FNodes[0].Next) queue.push_back(child);
  while (!queue.empty()) {
    const int32_t node = queue.front();
    queue.pop_front();
    for (const auto& [c, child] : FNodes[static_cast<size_t>(node)].Next) {
      const int32_t fail = Step(FNodes[static_cast<size_t>(node)].Fail, c);
      auto& n = FNodes[static_cast<size_t>(child)];
      n.Fail = fail;
      const auto& f = FNodes[static_cast<size_t>(fail)];
      n.OutputLink = f.Output >= 0 ? fail : f.OutputLink;
      queue.push_back(child);
    }
  }
  if (FNodes.size() > kMaxTableNodes) return;
  // Breadth-first, so a node's fail target already has its row.
  FAsciiStep.assign(FNodes.size() * kAscii, 0);
  std::deque<int32_t> order{0};
  while (!order.empty()) {
    const int32_t node = order.front();
    order.pop_front();
    const size_t row = static_cast<size_t>(node) * kAscii;
    const size_t failRow = static_cast<size_t>(FNodes[static_cast<size_t>(node)].Fail) * kAscii;
    // Without a child for a character, a node steps where its fail target does.
    if (node != 0)
      std::copy_n(FAsciiStep.begin() + static_cast<ptrdiff_t>(failRow), kAscii,
                  FAsciiStep.begin() + static_cast<ptrdiff_t>(row));
    for (const auto& [c, child] : FNodes[static_cast<size_t>(node)].Next) {
      if (c < kAscii) FAsciiStep[row + c] = child;
      order.push_back(child);
    }
  }
}

std::vector<TWordHit> TKeywordMatcher::FindAll(std::u16string_view text,
                                               const std::function<void(int32_t)>& progress) const {
  std::vector<TWordHit> hits;
  if (FPatterns.empty() || text.empty()) {
    if (progress) progress(100);
    return hits;
  }
  // Where each of the last FLongest code points started, to find a match's
  // start from its length in code points.
  std::vector<size_t> starts(static_cast<size_t>(FLongest));
  const size_t ring = starts.size();
  const size_t step = std::max<size_t>(text.size() / 100, 1);
  size_t nextReport = step;
  int32_t node = 0;
  size_t count = 0;
  size_t slot = 0;  // count % ring, kept without a division per character
  for (size_t i = 0; i < text.size();) {
    int units = 1;
    const char32_t c = Fold(CodePointAt(text, i, units));
    starts[slot] = i;
    slot = slot + 1 == ring ? 0 : slot + 1;
    ++count;
    i += static_cast<size_t>(units);
    node = Step(node, c);
    for (int32_t out = FNodes[static_cast<size_t>(node)].Output >= 0 ? node
                                                                     : FNodes[static_cast<size_t>(node)].OutputLink;
         out >= 0; out = FNodes[static_cast<size_t>(out)].OutputLink) {
      const TPattern& p = FPatterns[static_cast<size_t>(FNodes[static_cast<size_t>(out)].Output)];
      const size_t start = starts[(count - static_cast<size_t>(p.CodePoints)) % ring];
      if (p.StartsWithWordChar && start > 0 && Rtl::IsWordCharacter(CodePointBefore(text, start))) continue;
      if (p.EndsWithWordChar && i < text.size()) {
        int after = 1;
        if (Rtl::IsWordCharacter(CodePointAt(text, i, after))) continue;
      }
      hits.push_back({static_cast<int32_t>(start), static_cast<int32_t>(i - start)});
    }
    if (progress && i >= nextReport) {
      progress(static_cast<int32_t>(static_cast<int64_t>(i) * 100 / static_cast<int64_t>(text.size())));
      nextReport = i + step;
    }
  }
  std::sort(hits.begin(), hits.end(), [](const TWordHit& a, const TWordHit& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.Length < b.Length;
  });
  if (progress) progress(100);
  return hits;
}

}  // namespace Keyword_matcher
