#include "UrlDetection.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>
#include <utility>

#include "rtl/WordCharacters.h"

namespace Controls {

namespace {

using TText = std::u16string_view;

enum class TUrlKind { Hierarchical, Www, File, Mail };

struct TUrlStart {
  TText prefix;
  TUrlKind kind;
};

constexpr std::array<TUrlStart, 6> kUrlStarts{{{u"http://", TUrlKind::Hierarchical},
                                               {u"https://", TUrlKind::Hierarchical},
                                               {u"ftp://", TUrlKind::Hierarchical},
                                               {u"file:", TUrlKind::File},
                                               {u"mailto:", TUrlKind::Mail},
                                               {u"www.", TUrlKind::Www}}};

constexpr std::array<std::pair<char16_t, char16_t>, 3> kBrackets{{{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}}};

constexpr char16_t kParagraphSeparator = 0x2029;

bool InCategories(char32_t c, uint32_t mask) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0; }

bool IsLetterOrNumber(char16_t c) { return InCategories(c, U_GC_L_MASK | U_GC_N_MASK); }

bool IsSymbol(char32_t c) { return InCategories(c, U_GC_S_MASK); }

// White space: the ASCII controls tab to carriage return, NEL, no-break
// space and the Unicode separators.
bool IsSpace(char16_t c) {
  return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 ||
         InCategories(c, U_GC_ZS_MASK | U_GC_ZL_MASK | U_GC_ZP_MASK);
}

// Ideographic and fullwidth punctuation (U+3000 block, U+FF00 block) ends a
// link as a space does: it separates words in texts without spaces.
bool IsWideSeparator(char16_t c) {
  const bool wideBlock = (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
  return wideBlock && !IsLetterOrNumber(c);
}

bool EndsUrl(char16_t c) {
  return IsSpace(c) || c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == kParagraphSeparator ||
         IsWideSeparator(c);
}

bool Contains(TText set, char16_t c) { return set.find(c) != TText::npos; }

// Simple case folding, code unit by code unit: the prefixes are ASCII, and
// no character beyond the basic plane folds to ASCII.
bool StartsWithFolded(TText text, size_t at, TText prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k) {
    if (u_foldCase(text[at + k], U_FOLD_CASE_DEFAULT) != u_foldCase(prefix[k], U_FOLD_CASE_DEFAULT)) return false;
  }
  return true;
}

// The run of a URL from its start: up to a character that ends URLs, or to
// a closing bracket that no opening one inside the URL matches.
size_t ScanUrl(TText text, size_t from) {
  std::array<size_t, kBrackets.size()> depth{};
  size_t end = from;
  for (; end < text.size() && !EndsUrl(text[end]); ++end) {
    bool unmatched = false;
    for (size_t b = 0; b < kBrackets.size(); ++b) {
      if (text[end] == kBrackets[b].first) ++depth[b];
      if (text[end] == kBrackets[b].second && depth[b]-- == 0) unmatched = true;
    }
    if (unmatched) break;
  }
  return end;
}

// Trailing punctuation (and an underscore, as of emphasis) belongs to the
// sentence around the URL; so does a closing quote that no quote inside the
// URL opens.
size_t TrimUrlEnd(TText text, size_t start, size_t end) {
  size_t quotes = 0;
  for (size_t i = start; i < end; ++i) quotes += text[i] == u'\'';
  while (end > start) {
    const char16_t last = text[end - 1];
    if (last == u'\'') {
      if (quotes % 2 == 0) break;
      --quotes;
      --end;
      continue;
    }
    if (!Contains(u".,;:!?_", last)) break;
    --end;
  }
  return end;
}

// A host starts with a letter or digit, '[' of an IPv6 address, or a
// symbol beyond ASCII, which internationalised names may start with.
bool StartsHost(TText text, size_t at, size_t end) {
  if (at >= end) return false;
  const char16_t c = text[at];
  return IsLetterOrNumber(c) || c == u'[' || (c >= 0x80 && IsSymbol(c) && !EndsUrl(c)) ||
         (U16_IS_LEAD(c) && at + 1 < end && IsSymbol(U16_GET_SUPPLEMENTARY(c, text[at + 1])));
}

// The first of the stop characters at or after from, or end; characters
// that end URLs stop it too.
size_t FindStop(TText text, size_t from, size_t end, TText stops) {
  while (from < end && !EndsUrl(text[from]) && !Contains(stops, text[from])) ++from;
  return from;
}

// Whether the URL whose prefix ends at body names what its kind needs: a
// host, or for mail an address with a domain. Each check reads no further
// than the next '/', '?', '#' or ':', so rejected starts cost little.
bool HasWhatItNames(TText text, TUrlKind kind, size_t body, size_t end) {
  switch (kind) {
    case TUrlKind::File: return body < end && !EndsUrl(text[body]);
    case TUrlKind::Www: return StartsHost(text, body, end);
    case TUrlKind::Hierarchical: {
      // The host follows the last '@' of the authority (user:password@).
      const size_t authorityEnd = FindStop(text, body, end, u"/?#");
      const size_t at = text.substr(body, authorityEnd - body).rfind(u'@');
      return StartsHost(text, at == TText::npos ? body : body + at + 1, authorityEnd);
    }
    case TUrlKind::Mail: {
      // No ':' stands unquoted in an address.
      const size_t at = FindStop(text, body, end, u"@?:");
      if (at == body || at == end || text[at] != u'@') return false;
      return StartsHost(text, at + 1, FindStop(text, at + 1, end, u"?:"));
    }
  }
  return false;
}

}  // namespace

std::vector<TUrlRange> FindUrls(std::u16string_view text) {
  std::vector<TUrlRange> urls;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const TUrlStart* found = nullptr;
    for (const TUrlStart& start : kUrlStarts) {
      if (StartsWithFolded(text, i, start.prefix)) {
        found = &start;
        break;
      }
    }
    if (!found) continue;
    // A scheme starts a URL after anything but a letter or digit ("a,http:",
    // "x@http:"); a bare "www." only after a separator, not inside a name.
    if (i > 0) {
      const char16_t before = text[i - 1];
      if (Rtl::IsWordCharacter(before)) continue;
      if (found->kind == TUrlKind::Www && Contains(u"./@-_", before)) continue;
    }
    const size_t body = i + found->prefix.size();
    // Checked before the scan and again within the URL it finds.
    if (!HasWhatItNames(text, found->kind, body, n)) continue;
    const size_t end = TrimUrlEnd(text, i, ScanUrl(text, body));
    if (end <= body || !HasWhatItNames(text, found->kind, body, end)) continue;
    urls.push_back({static_cast<int32_t>(i), static_cast<int32_t>(end)});
    i = end - 1;
  }
  return urls;
}

}  // namespace Controls
