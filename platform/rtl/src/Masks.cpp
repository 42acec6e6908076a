/*
 * Tests names against lists of wildcard masks separated by ';'. Masks are folded to upper case
 * once, in the constructor; names are folded unit by unit while matching, so case does not count
 * for the letters Fold covers.
 */
#include "rtl/Masks.h"

namespace Rtl {

namespace {

char16_t Fold(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  // Latin-1 à to þ sit 32 above their capitals, as é 0xE9 and É 0xC9; 0xF7 is the division sign
  // and has no case.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

// Iterative wildcard match with single backtrack point: linear for '*' runs.
bool Wild(StringView name, StringView mask) {
  size_t n = 0, m = 0, starM = StringView::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || mask[m] == Fold(name[n]))) {
      ++n; ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      starM = m++;
      starN = n;
    } else if (starM != StringView::npos) {
      // Mismatch after a star: let it take one more character and retry. AAB against *AB first
      // fails at the second A, then matches from there.
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

bool MatchOne(StringView name, const String& foldedMask) {
  if (foldedMask == u"*.*" || foldedMask == u"*") return true;
  // "name.*" also matches "name" without an extension, as on Windows.
  if (foldedMask.size() >= 2 && foldedMask.compare(foldedMask.size() - 2, 2, u".*") == 0 &&
      name.find(u'.') == StringView::npos)
    return Wild(name, StringView(foldedMask).substr(0, foldedMask.size() - 2));
  return Wild(name, foldedMask);
}

}  // namespace

TMaskList::TMaskList(StringView masks) {
  size_t start = 0;
  while (start <= masks.size()) {
    size_t semi = masks.find(u';', start);
    if (semi == StringView::npos) semi = masks.size();
    String one;
    for (size_t i = start; i < semi; ++i)
      if (masks[i] != u' ' || (i > start && i + 1 < semi)) one.push_back(Fold(masks[i]));
    while (!one.empty() && one.back() == u' ') one.pop_back();
    // Empty pieces are dropped, so an empty mask text matches nothing. "*.cpp;*.h" gives *.CPP and
    // *.H.
    if (!one.empty()) {
      if (one == u"*.*" || one == u"*") FAll = true;
      FMasks.push_back(std::move(one));
    }
    start = semi + 1;
  }
}

bool TMaskList::Matches(StringView name) const {
  if (FAll) return true;
  for (const String& m : FMasks)
    if (MatchOne(name, m)) return true;
  return false;
}

bool MatchesMask(StringView name, StringView mask) { return TMaskList(mask).Matches(name); }

}  // namespace Rtl
