/*
 * Turns CR LF into LF and cuts marked spans out of text. The scanner goes from one opening mark to
 * the next and pairs each with the nearest closing after it; WithoutMarkup drives it and copies
 * what lies between the spans.
 */
#include "My_string_functions.h"

#include <algorithm>

namespace My_string_functions {

Rtl::String WindowsStringToUnixString(Rtl::StringView s) {
  Rtl::String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A CR goes only when an LF follows: a lone CR stays, and CR CR LF becomes CR LF.
    if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') continue;
    out.push_back(s[i]);
  }
  return out;
}

// Counts CR LF as one character. The index must not go down between calls, since At only moves
// forward. In a, CR, LF, b the index 3 gives 3 - 1 = 2.
int32_t TMarkupScanner::TCrLfCounter::CharacterAt(Rtl::StringView text, size_t index) {
  for (; At < index; ++At) {
    if (text[At] == u'\n' && At > 0 && text[At - 1] == u'\r') ++Pairs;
  }
  return static_cast<int32_t>(index) - Pairs;
}

TMarkupScanner::TMarkupScanner(Rtl::StringView text, char16_t markupOn, char16_t markupOff)
    : FText(text), FOn(markupOn), FOff(markupOff) {}

bool TMarkupScanner::Next(int32_t& On, int32_t& Off) {
  const size_t at = FText.find(FOn, FFrom);
  if (at == Rtl::StringView::npos) return false;
  FFrom = at + 1;
  On = static_cast<int32_t>(at);
  FOnChar = FOnCount.CharacterAt(FText, at);
  // The closing found for an earlier opening still serves while it lies
  // after this one; only then is the text searched further.
  if (!FOffValid || (FOffAt != Rtl::StringView::npos && FOffAt <= at)) {
    FOffAt = FText.find(FOff, at + 1);
    FOffValid = true;
  }
  if (FOffAt == Rtl::StringView::npos) {
    Off = -1;
  } else {
    Off = static_cast<int32_t>(FOffAt);
    FOffChar = FOffCount.CharacterAt(FText, FOffAt);
  }
  return true;
}

Rtl::String WithoutMarkup(Rtl::StringView text, char16_t markupOn, char16_t markupOff, int32_t Span) {
  Rtl::String out;
  out.reserve(text.size());
  TMarkupScanner scanner(text, markupOn, markupOff);
  size_t keepFrom = 0;
  int32_t on = 0, off = 0;
  while (scanner.Next(on, off)) {
    if (off < 0 || scanner.Distance() > Span) continue;
    const auto start = static_cast<size_t>(on);
    if (start > keepFrom) out.append(text.substr(keepFrom, start - keepFrom));
    // Openings can share a closing: in <a<b>c the first moves keepFrom to 5, so the second, at 2,
    // appends nothing.
    keepFrom = std::max(keepFrom, static_cast<size_t>(off) + 1);
  }
  if (keepFrom < text.size()) out.append(text.substr(keepFrom));
  return out;
}

}  // namespace My_string_functions
