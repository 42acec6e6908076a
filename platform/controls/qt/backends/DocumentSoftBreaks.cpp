#include "backends/DocumentSoftBreaks.h"

#include <QTextBlock>
#include <algorithm>

#include "backends/DocumentFormatOverlay.h"

namespace Controls {

namespace {

// The block after a soft break carries this state. Qt keeps a block's state
// where a change of formats passes and where text is typed into it, but a
// block made by a new break starts without one: so a break put in place of
// a soft one (a same-length replacement, which reports like a change of
// formats) is told apart from a soft break that stayed.
constexpr int kAfterSoftBreak = 0x536F6674;

}  // namespace

TSoftBreaks::TSoftBreaks(QTextDocument& doc, const TFormatOverlay* overlay)
    : FDoc(doc), FOverlay(overlay), FCount(doc.characterCount()) {
  connect(&FDoc, &QTextDocument::contentsChange, this, &TSoftBreaks::ContentsChange);
}

std::vector<int32_t> TSoftBreaks::Split(QString& plain) {
  std::vector<int32_t> breaks;
  const qsizetype size = plain.size();
  if (size <= kBound) return breaks;
  QChar* text = plain.data();
  for (qsizetype paragraph = 0; paragraph <= size;) {
    qsizetype end = plain.indexOf(QChar(u'\n'), paragraph);
    if (end < 0) end = size;
    for (qsizetype from = paragraph; end - from > kBound;) {
      // The last space within the bound, short of its first half; else the
      // first one after it, so that no block runs far past the bound.
      qsizetype at = -1;
      for (qsizetype i = from + kBound; i > from + kBound / 2; --i) {
        if (text[i] == u' ') {
          at = i;
          break;
        }
      }
      if (at < 0) {
        at = plain.indexOf(QChar(u' '), from + kBound);
        if (at < 0 || at >= end) break;
      }
      text[at] = u'\n';
      breaks.push_back(static_cast<int32_t>(at));
      from = at + 1;
    }
    paragraph = end + 1;
  }
  return breaks;
}

void TSoftBreaks::Reset(std::vector<int32_t> breaks) {
  FBreaks = std::move(breaks);
  FCount = FDoc.characterCount();
  // Only separators: a text whose characters the document did not take one
  // for one keeps its spaces there instead.
  std::erase_if(FBreaks,
                [&](int32_t p) { return p >= FCount - 1 || FDoc.characterAt(p) != QChar::ParagraphSeparator; });
  for (const int32_t p : FBreaks) Mark(p);
}

void TSoftBreaks::Insert(int32_t at, const std::vector<int32_t>& breaks) {
  if (breaks.empty()) return;
  // The change has moved the breaks after the new text past it.
  auto it = FBreaks.insert(std::lower_bound(FBreaks.begin(), FBreaks.end(), at), breaks.begin(), breaks.end());
  for (const int32_t offset : breaks) {
    *it = at + offset;
    Mark(*it++);
  }
}

void TSoftBreaks::Mark(int32_t position) const { FDoc.findBlock(position + 1).setUserState(kAfterSoftBreak); }

bool TSoftBreaks::StillThere(int32_t position) const {
  return FDoc.characterAt(position) == QChar::ParagraphSeparator &&
         FDoc.findBlock(position + 1).userState() == kAfterSoftBreak;
}

void TSoftBreaks::CopyFrom(const TSoftBreaks& source) {
  if (&source == this) return;
  const int32_t end = FDoc.characterCount() - 1;
  FBreaks.clear();
  for (const int32_t p : source.FBreaks) {
    if (p < end && FDoc.characterAt(p) == QChar::ParagraphSeparator) FBreaks.push_back(p);
  }
  FCount = FDoc.characterCount();
  for (const int32_t p : FBreaks) Mark(p);
}

void TSoftBreaks::ContentsChange(int position, int removed, int added) {
  const int32_t was = FCount;
  FCount = FDoc.characterCount();
  if (FBreaks.empty()) return;
  if (FOverlay && FOverlay->ChangingFormatsOnly()) return;
  // A new layout reports the whole text as added without changing it; a
  // report that does not add up keeps only the breaks still in place.
  if (added - removed != FCount - was) {
    std::erase_if(FBreaks, [&](int32_t p) { return p >= FCount - 1 || !StillThere(p); });
    return;
  }
  const int32_t removedEnd = position + removed;
  const int32_t delta = added - removed;
  const auto first = std::lower_bound(FBreaks.begin(), FBreaks.end(), position);
  const auto last = std::lower_bound(first, FBreaks.end(), removedEnd);
  // A change of formats reports its range as replaced by itself: a break
  // still there stays. Any other break in the range went with the text
  // removed.
  const auto keptEnd =
      removed == added ? std::remove_if(first, last, [&](int32_t p) { return !StillThere(p); }) : first;
  for (auto it = FBreaks.erase(keptEnd, last); it != FBreaks.end(); ++it) *it += delta;
  // Blocks joined by the change keep the state of the last of them: the
  // block after the soft break before the change gets its mark back.
  const int32_t blockStart = FDoc.findBlock(position).position();
  if (blockStart > 0 && IsSoft(blockStart - 1)) Mark(blockStart - 1);
}

bool TSoftBreaks::IsSoft(int32_t position) const {
  return std::binary_search(FBreaks.begin(), FBreaks.end(), position);
}

bool TSoftBreaks::AnyIn(int32_t from, int32_t to) const {
  const auto it = std::lower_bound(FBreaks.begin(), FBreaks.end(), from);
  return it != FBreaks.end() && *it < to;
}

void TSoftBreaks::Soften(QString& raw, int32_t from) const {
  const int32_t to = from + static_cast<int32_t>(raw.size());
  for (auto it = std::lower_bound(FBreaks.begin(), FBreaks.end(), from); it != FBreaks.end() && *it < to; ++it) {
    QChar& c = raw[*it - from];
    if (c == QChar::ParagraphSeparator) c = QChar(u' ');
  }
}

int32_t TSoftBreaks::ParagraphCount() const {
  return FDoc.isEmpty() ? 0 : FDoc.blockCount() - static_cast<int32_t>(FBreaks.size());
}

int32_t TSoftBreaks::HardBreakCount() const { return FDoc.blockCount() - 1 - static_cast<int32_t>(FBreaks.size()); }

std::pair<int32_t, int32_t> TSoftBreaks::Paragraph(int32_t index) const {
  // The block after soft break j belongs to paragraph (its block number) - j,
  // which never falls as j grows; the paragraph's first block follows the
  // breaks of the paragraphs before it.
  size_t lo = 0, hi = FBreaks.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const int32_t paragraph = FDoc.findBlock(FBreaks[mid]).blockNumber() - static_cast<int32_t>(mid);
    if (paragraph < index) lo = mid + 1;
    else hi = mid;
  }
  QTextBlock block = FDoc.findBlockByNumber(index + static_cast<int32_t>(lo));
  const int32_t start = block.position();
  int32_t end = start + block.length() - 1;
  for (size_t j = lo; j < FBreaks.size() && FBreaks[j] == end; ++j) {
    block = block.next();
    end = block.position() + block.length() - 1;
  }
  return {start, end};
}

std::pair<int32_t, int32_t> TSoftBreaks::ParagraphAround(int32_t position) const {
  QTextBlock block = FDoc.findBlock(position);
  if (!block.isValid()) block = FDoc.lastBlock();
  QTextBlock first = block;
  while (first.position() > 0 && IsSoft(first.position() - 1)) first = first.previous();
  int32_t end = block.position() + block.length() - 1;
  while (IsSoft(end) && block.next().isValid()) {
    block = block.next();
    end = block.position() + block.length() - 1;
  }
  return {first.position(), end};
}

}  // namespace Controls
