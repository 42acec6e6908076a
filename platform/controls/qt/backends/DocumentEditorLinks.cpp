// Links of the document editor: URL detection in a paragraph's text and the
// link that covers a position.
#include <QTextBlock>
#include <array>

#include "backends/DocumentEditor.h"
#include "backends/DocumentFormatOverlay.h"
#include "rtl/WordCharacters.h"

namespace Controls {

namespace {

enum class TUrlKind { Hierarchical, Www, File, Mail };

struct TUrlStart {
  QStringView prefix;
  TUrlKind kind;
};

constexpr std::array<TUrlStart, 6> kUrlStarts{{{u"http://", TUrlKind::Hierarchical},
                                               {u"https://", TUrlKind::Hierarchical},
                                               {u"ftp://", TUrlKind::Hierarchical},
                                               {u"file:", TUrlKind::File},
                                               {u"mailto:", TUrlKind::Mail},
                                               {u"www.", TUrlKind::Www}}};

constexpr std::array<std::pair<char16_t, char16_t>, 3> kBrackets{{{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}}};

// Ideographic and fullwidth punctuation (U+3000 block, U+FF00 block) ends a
// link as a space does: it separates words in texts without spaces.
bool IsWideSeparator(QChar c) {
  const char16_t u = c.unicode();
  const bool wideBlock = (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
  return wideBlock && !c.isLetterOrNumber();
}

bool EndsUrl(QChar c) {
  return c.isSpace() || c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == QChar::ParagraphSeparator ||
         IsWideSeparator(c);
}

// The run of a URL from its start: up to a character that ends URLs, or to
// a closing bracket that no opening one inside the URL matches.
qsizetype ScanUrl(QStringView text, qsizetype from) {
  std::array<qsizetype, kBrackets.size()> depth{};
  qsizetype end = from;
  for (; end < text.size() && !EndsUrl(text[end]); ++end) {
    bool unmatched = false;
    for (size_t b = 0; b < kBrackets.size(); ++b) {
      if (text[end] == QChar(kBrackets[b].first)) ++depth[b];
      if (text[end] == QChar(kBrackets[b].second) && depth[b]-- == 0) unmatched = true;
    }
    if (unmatched) break;
  }
  return end;
}

// Trailing punctuation (and an underscore, as of emphasis) belongs to the
// sentence around the URL; so does a closing quote that no quote inside the
// URL opens.
qsizetype TrimUrlEnd(QStringView text, qsizetype start, qsizetype end) {
  qsizetype quotes = 0;
  for (qsizetype i = start; i < end; ++i) quotes += text[i] == u'\'';
  while (end > start) {
    const QChar last = text[end - 1];
    if (last == u'\'') {
      if (quotes % 2 == 0) break;
      --quotes;
      --end;
      continue;
    }
    if (!QStringView(u".,;:!?_").contains(last)) break;
    --end;
  }
  return end;
}

// A host starts with a letter or digit, '[' of an IPv6 address, or a
// symbol beyond ASCII, which internationalised names may start with.
bool StartsHost(QStringView text, qsizetype at, qsizetype end) {
  if (at >= end) return false;
  const QChar c = text[at];
  return c.isLetterOrNumber() || c == u'[' || (c.unicode() >= 0x80 && c.isSymbol() && !EndsUrl(c)) ||
         (c.isHighSurrogate() && at + 1 < end && QChar::isSymbol(QChar::surrogateToUcs4(c, text[at + 1])));
}

// The first of the stop characters at or after from, or end; characters
// that end URLs stop it too.
qsizetype FindStop(QStringView text, qsizetype from, qsizetype end, QStringView stops) {
  while (from < end && !EndsUrl(text[from]) && !stops.contains(text[from])) ++from;
  return from;
}

// Whether the URL whose prefix ends at body names what its kind needs: a
// host, or for mail an address with a domain. Each check reads no further
// than the next '/', '?', '#' or ':', so rejected starts cost little.
bool HasWhatItNames(QStringView text, TUrlKind kind, qsizetype body, qsizetype end) {
  switch (kind) {
    case TUrlKind::File: return body < end && !EndsUrl(text[body]);
    case TUrlKind::Www: return StartsHost(text, body, end);
    case TUrlKind::Hierarchical: {
      // The host follows the last '@' of the authority (user:password@).
      const qsizetype authorityEnd = FindStop(text, body, end, u"/?#");
      const qsizetype at = text.sliced(body, authorityEnd - body).lastIndexOf(u'@');
      return StartsHost(text, at < 0 ? body : body + at + 1, authorityEnd);
    }
    case TUrlKind::Mail: {
      // No ':' stands unquoted in an address.
      const qsizetype at = FindStop(text, body, end, u"@?:");
      if (at == body || at == end || text[at] != u'@') return false;
      return StartsHost(text, at + 1, FindStop(text, at + 1, end, u"?:"));
    }
  }
  return false;
}

}  // namespace

std::vector<CHARRANGE> FindUrls(QStringView text) {
  std::vector<CHARRANGE> urls;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const TUrlStart* found = nullptr;
    for (const TUrlStart& start : kUrlStarts) {
      if (text.sliced(i).startsWith(start.prefix, Qt::CaseInsensitive)) {
        found = &start;
        break;
      }
    }
    if (!found) continue;
    // A scheme starts a URL after anything but a letter or digit ("a,http:",
    // "x@http:"); a bare "www." only after a separator, not inside a name.
    if (i > 0) {
      const QChar before = text[i - 1];
      if (Rtl::IsWordCharacter(before.unicode())) continue;
      if (found->kind == TUrlKind::Www && QStringView(u"./@-_").contains(before)) continue;
    }
    const qsizetype body = i + found->prefix.size();
    // Checked before the scan and again within the URL it finds.
    if (!HasWhatItNames(text, found->kind, body, n)) continue;
    const qsizetype end = TrimUrlEnd(text, i, ScanUrl(text, body));
    if (end <= body || !HasWhatItNames(text, found->kind, body, end)) continue;
    urls.push_back({static_cast<int32_t>(i), static_cast<int32_t>(end)});
    i = end - 1;
  }
  return urls;
}

// Detected URLs are drawn by the format overlay, above its runs.
void TDocumentEditor::EnableUrlDetection(bool on) {
  if (FOverlay) FOverlay->SetUrlDetection(on);
}

bool TDocumentEditor::DetectedLinkAt(int32_t position, CHARRANGE& range) const {
  const QTextBlock block = FDoc->findBlock(position);
  if (!block.isValid()) return false;
  const int32_t offset = position - block.position();
  for (const CHARRANGE& r : FindUrls(block.text())) {
    if (r.cpMin <= offset && offset < r.cpMax) {
      range = {block.position() + r.cpMin, block.position() + r.cpMax};
      return true;
    }
  }
  return false;
}

bool TDocumentEditor::ManualLinkAt(int32_t position, CHARRANGE& range) const {
  const QTextBlock block = FDoc->findBlock(position);
  if (!block.isValid()) return false;
  int32_t start = -1, end = -1;
  bool found = false;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    const int32_t from = frag.position();
    const int32_t to = from + frag.length();
    if (!frag.charFormat().isAnchor()) {
      if (found) break;
      start = -1;
      continue;
    }
    if (start < 0) start = from;
    end = to;
    if (from <= position && position < to) found = true;
  }
  if (!found) return false;
  range = {start, end};
  return true;
}

}  // namespace Controls
