#include "backends/DocumentFormatOverlay.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <string_view>

#include "UrlDetection.h"
#include "controls/QtBridge.h"
#include "controls/QtTextFormat.h"

namespace Controls {

namespace {

constexpr uint32_t kStyles = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;

uint64_t PairKey(uint32_t a, uint32_t b) { return (uint64_t{a} << 32) | b; }

// The layout of a document without a window: it lays nothing out, so that
// changes of a large text cost no layout before anything shows it, yet
// the document reports every change to the overlay (it reports changes
// only while it has a layout).
class TQuietLayout : public QAbstractTextDocumentLayout {
public:
  using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
  void draw(QPainter*, const PaintContext&) override {}
  int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override { return {}; }
  QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
  QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
  void documentChanged(int, int, int) override {}
};

}  // namespace

size_t TFormatOverlay::TPropsHash::operator()(const TProps& p) const {
  static_assert(sizeof(TProps) == 5 * sizeof(uint32_t) + 32 * sizeof(char16_t), "TProps has no padding");
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&p), sizeof p));
}

bool TFormatOverlay::Holds(const CHARFORMAT2W& f) {
  if (f.dwMask & ~kProperties) return false;
  if ((f.dwMask & CFM_COLOR) && (f.dwEffects & CFE_AUTOCOLOR)) return false;
  if ((f.dwMask & CFM_BACKCOLOR) && (f.dwEffects & CFE_AUTOBACKCOLOR)) return false;
  return true;
}

TFormatOverlay::TProps TFormatOverlay::FromRecord(const CHARFORMAT2W& f) {
  TProps p;
  p.Mask = f.dwMask & kProperties;
  p.Effects = f.dwEffects & p.Mask & kStyles;
  if (p.Mask & CFM_COLOR) p.Text = f.crTextColor & 0x00FFFFFF;
  if (p.Mask & CFM_BACKCOLOR) p.Back = f.crBackColor & 0x00FFFFFF;
  if (p.Mask & CFM_SIZE) {
    if (f.yHeight > 0)
      p.Height = f.yHeight;
    else
      p.Mask &= ~CFM_SIZE;  // as the document path: no size to set
  }
  if (p.Mask & CFM_FACE) {
    for (size_t i = 0; i < p.Face.size() - 1 && f.szFaceName[i] != u'\0'; ++i) p.Face[i] = f.szFaceName[i];
  }
  return p;
}

TFormatOverlay::TFormatOverlay(QTextDocument& doc) : FDoc(doc) {
  FUrlFormat.setForeground(QColor(0, 0, 255));
  FUrlFormat.setFontUnderline(true);
  FDoc.setDocumentLayout(new TQuietLayout(&FDoc));
  FQuiet = true;
  // A layout set later frees the blocks' layouts and their formats.
  connect(&FDoc, &QTextDocument::documentLayoutChanged, this, [this] { FLayoutArriving = !FLeavingQuiet; });
  connect(&FDoc, &QTextDocument::contentsChange, this, &TFormatOverlay::ContentsChange);
}

uint32_t TFormatOverlay::Intern(const TProps& props) {
  const auto [it, added] = FIndex.try_emplace(props, static_cast<uint32_t>(FFormats.size()));
  if (added) {
    FFormats.push_back(props);
    CHARFORMAT2W record;
    record.dwMask = props.Mask;
    record.dwEffects = props.Effects;
    record.crTextColor = props.Text;
    record.crBackColor = props.Back;
    record.yHeight = props.Height;
    std::copy(props.Face.begin(), props.Face.end(), record.szFaceName);
    FQtFormats.push_back(ToQTextFormat(record));
  }
  return it->second;
}

uint32_t TFormatOverlay::Merged(uint32_t base, uint32_t top) {
  if (base == top) return base;
  const auto [it, added] = FMerged.try_emplace(PairKey(base, top), 0);
  if (!added) return it->second;
  TProps m = FFormats[base];
  const TProps& t = FFormats[top];
  m.Effects = (m.Effects & ~(t.Mask & kStyles)) | t.Effects;
  if (t.Mask & CFM_COLOR) m.Text = t.Text;
  if (t.Mask & CFM_BACKCOLOR) m.Back = t.Back;
  if (t.Mask & CFM_SIZE) m.Height = t.Height;
  if (t.Mask & CFM_FACE) m.Face = t.Face;
  m.Mask |= t.Mask;
  it->second = Intern(m);
  return it->second;
}

uint32_t TFormatOverlay::Without(uint32_t format, uint32_t mask) {
  const auto [it, added] = FWithout.try_emplace(PairKey(format, mask), 0);
  if (!added) return it->second;
  TProps p = FFormats[format];
  p.Mask &= ~mask;
  p.Effects &= p.Mask;
  if (!(p.Mask & CFM_COLOR)) p.Text = 0;
  if (!(p.Mask & CFM_BACKCOLOR)) p.Back = 0;
  if (!(p.Mask & CFM_SIZE)) p.Height = 0;
  if (!(p.Mask & CFM_FACE)) p.Face = {};
  it->second = Intern(p);
  return it->second;
}

size_t TFormatOverlay::FirstEndingAfter(int32_t position) const {
  // Disjoint runs sorted by start are sorted by end too.
  return static_cast<size_t>(
      std::partition_point(FRuns.begin(), FRuns.end(), [&](const TRun& r) { return r.End <= position; }) -
      FRuns.begin());
}

size_t TFormatOverlay::FirstStartingAt(int32_t position) const {
  return static_cast<size_t>(
      std::partition_point(FRuns.begin(), FRuns.end(), [&](const TRun& r) { return r.Start < position; }) -
      FRuns.begin());
}

namespace {

// Appends a segment, joining it to the last one when they touch and agree.
template <typename Run>
void Emit(std::vector<Run>& out, int32_t start, int32_t end, uint32_t format) {
  if (start >= end) return;
  if (!out.empty() && out.back().End == start && out.back().Format == format) {
    out.back().End = end;
    return;
  }
  out.push_back({start, end, format});
}

}  // namespace

std::vector<TFormatOverlay::TRun> TFormatOverlay::Layer(std::vector<TBatchRun>& batch) {
  const auto byStart = [](const TBatchRun& a, const TBatchRun& b) { return a.Run.Start < b.Run.Start; };
  if (!std::is_sorted(batch.begin(), batch.end(), byStart)) std::stable_sort(batch.begin(), batch.end(), byStart);
  std::vector<TRun> layer;
  layer.reserve(batch.size());
  // A sweep over the starts and ends; the runs that cover the sweep point
  // are kept in batch order, so that a later one's properties go on top.
  std::vector<TBatchRun> active;
  size_t next = 0;
  int32_t position = 0;
  while (next < batch.size() || !active.empty()) {
    if (active.empty()) position = batch[next].Run.Start;
    for (; next < batch.size() && batch[next].Run.Start <= position; ++next) {
      const auto at = std::upper_bound(active.begin(), active.end(), batch[next],
                                       [](const TBatchRun& a, const TBatchRun& b) { return a.Order < b.Order; });
      active.insert(at, batch[next]);
    }
    int32_t end = next < batch.size() ? batch[next].Run.Start : INT32_MAX;
    uint32_t format = active.front().Run.Format;
    for (const TBatchRun& a : active) {
      end = std::min(end, a.Run.End);
      format = Merged(format, a.Run.Format);
    }
    Emit(layer, position, end, format);
    position = end;
    std::erase_if(active, [&](const TBatchRun& a) { return a.Run.End <= position; });
  }
  return layer;
}

void TFormatOverlay::Splice(size_t from, size_t to, std::vector<TRun>& replacement) {
  if (from == 0 && to == FRuns.size()) {
    FRuns.swap(replacement);
    return;
  }
  const size_t keep = to - from;
  if (replacement.size() <= keep) {
    std::copy(replacement.begin(), replacement.end(), FRuns.begin() + static_cast<ptrdiff_t>(from));
    FRuns.erase(FRuns.begin() + static_cast<ptrdiff_t>(from + replacement.size()),
                FRuns.begin() + static_cast<ptrdiff_t>(to));
  } else {
    std::copy(replacement.begin(), replacement.begin() + static_cast<ptrdiff_t>(keep),
              FRuns.begin() + static_cast<ptrdiff_t>(from));
    FRuns.insert(FRuns.begin() + static_cast<ptrdiff_t>(to), replacement.begin() + static_cast<ptrdiff_t>(keep),
                 replacement.end());
  }
}

void TFormatOverlay::MergeLayer(const std::vector<TRun>& layer) {
  const size_t from = FirstEndingAfter(layer.front().Start);
  const size_t to = FirstStartingAt(layer.back().End);
  std::vector<TRun> merged;
  merged.reserve((to - from) + layer.size());
  // Two sorted, disjoint lists; where both cover a stretch the layer goes on
  // top of the run.
  size_t i = from, j = 0;
  int32_t position = INT32_MIN;
  while (i < to || j < layer.size()) {
    const TRun* a = i < to ? &FRuns[i] : nullptr;
    const TRun* b = j < layer.size() ? &layer[j] : nullptr;
    const int32_t aStart = a ? std::max(a->Start, position) : INT32_MAX;
    const int32_t bStart = b ? std::max(b->Start, position) : INT32_MAX;
    const int32_t start = std::min(aStart, bStart);
    const bool inA = a && aStart == start;
    const bool inB = b && bStart == start;
    int32_t end;
    uint32_t format;
    if (inA && inB) {
      end = std::min(a->End, b->End);
      format = Merged(a->Format, b->Format);
    } else if (inA) {
      end = std::min(a->End, bStart);
      format = a->Format;
    } else {
      end = std::min(b->End, aStart);
      format = b->Format;
    }
    Emit(merged, start, end, format);
    position = end;
    if (a && a->End <= position) ++i;
    if (b && b->End <= position) ++j;
  }
  Splice(from, to, merged);
}

void TFormatOverlay::Apply(std::span<const CHARFORMAT2W> formats, std::span<const TFormatRun> runs) {
  std::vector<uint32_t> interned;
  interned.reserve(formats.size());
  // Formats the overlay cannot hold go to the document instead.
  for (const CHARFORMAT2W& f : formats) interned.push_back(Holds(f) ? Intern(FromRecord(f)) : UINT32_MAX);
  const int32_t count = FDoc.characterCount() - 1;
  std::vector<TBatchRun> batch;
  batch.reserve(runs.size());
  for (const TFormatRun& r : runs) {
    if (r.Format >= interned.size() || interned[r.Format] == UINT32_MAX || r.Length <= 0) continue;
    const int32_t start = std::clamp(r.Start, 0, count);
    const int32_t end = static_cast<int32_t>(std::clamp<int64_t>(int64_t{r.Start} + r.Length, 0, count));
    if (start >= end) continue;
    batch.push_back({{start, end, interned[r.Format]}, static_cast<uint32_t>(batch.size())});
  }
  if (batch.empty()) return;
  const std::vector<TRun> layer = Layer(batch);
  batch = {};
  MergeLayer(layer);
  ++FRevision;
  Publish(FDoc, layer);
  Dirty(layer.front().Start, layer.back().End);
}

void TFormatOverlay::Remove(int32_t start, int32_t end, uint32_t mask) {
  mask &= kProperties;
  if (FRuns.empty() || mask == 0 || start >= end) return;
  const size_t from = FirstEndingAfter(start);
  const size_t to = FirstStartingAt(end);
  if (from >= to) return;
  std::vector<TRun> touched(FRuns.begin() + static_cast<ptrdiff_t>(from), FRuns.begin() + static_cast<ptrdiff_t>(to));
  std::vector<TRun> kept;
  kept.reserve(touched.size() + 2);
  for (const TRun& r : touched) {
    Emit(kept, r.Start, std::min(r.End, start), r.Format);
    const uint32_t rest = Without(r.Format, mask);
    if (FFormats[rest].Mask != 0) Emit(kept, std::max(r.Start, start), std::min(r.End, end), rest);
    Emit(kept, std::max(r.Start, end), r.End, r.Format);
  }
  Splice(from, to, kept);
  ++FRevision;
  Publish(FDoc, touched);
  Dirty(std::max(start, touched.front().Start), std::min(end, touched.back().End));
}

void TFormatOverlay::Clear() {
  if (FRuns.empty() && FFormats.empty()) return;
  FRuns = {};
  FFormats.clear();
  FQtFormats.clear();
  FIndex.clear();
  FMerged.clear();
  FWithout.clear();
  ++FRevision;
}

void TFormatOverlay::CopyRuns(const TFormatOverlay& source) {
  if (&source == this) return;
  // The formats are copied with the runs, so that their indices still hold.
  FFormats = source.FFormats;
  FQtFormats = source.FQtFormats;
  FIndex = source.FIndex;
  FMerged = source.FMerged;
  FWithout = source.FWithout;
  const int32_t count = FDoc.characterCount() - 1;
  FRuns.clear();
  for (const TRun& r : source.FRuns) {
    if (r.Start >= count) break;
    FRuns.push_back({r.Start, std::min(r.End, count), r.Format});
  }
  ++FRevision;
  if (FRuns.empty()) return;
  Publish(FDoc, FRuns);
  Dirty(FRuns.front().Start, FRuns.back().End);
}

void TFormatOverlay::MergeAt(int32_t position, CHARFORMAT2W& f) const {
  const size_t i = FirstEndingAfter(position);
  if (i >= FRuns.size() || FRuns[i].Start > position) return;
  const TProps& p = FFormats[FRuns[i].Format];
  f.dwEffects = (f.dwEffects & ~(p.Mask & kStyles)) | p.Effects;
  if (p.Mask & CFM_COLOR) {
    f.dwEffects &= ~CFE_AUTOCOLOR;
    f.crTextColor = p.Text;
  }
  if (p.Mask & CFM_BACKCOLOR) {
    f.dwEffects &= ~CFE_AUTOBACKCOLOR;
    f.crBackColor = p.Back;
  }
  if (p.Mask & CFM_SIZE) f.yHeight = p.Height;
  if (p.Mask & CFM_FACE) {
    const size_t n = std::find(p.Face.begin(), p.Face.end(), u'\0') - p.Face.begin();
    std::fill(std::begin(f.szFaceName), std::end(f.szFaceName), u'\0');
    std::copy_n(p.Face.begin(), std::min<size_t>(n, 31), f.szFaceName);
  }
}

void TFormatOverlay::LayOutForWindow() {
  if (dynamic_cast<TQuietLayout*>(FDoc.documentLayout()) == nullptr) return;
  FQuiet = false;
  FLeavingQuiet = true;
  FDoc.setDocumentLayout(nullptr);
  FLeavingQuiet = false;
  // The blocks get their formats before the editor asks for the document's
  // layout and gets a real one, which lays them out from the top as it
  // would without formats. An empty edit while there is no layout forgets
  // the ranges the formats marked as changed; left, they would widen the
  // next edit's change to them, and the runs would take it for a
  // replacement of everything in between.
  DrawInto(FDoc);
  QTextCursor edit(&FDoc);
  edit.beginEditBlock();
  edit.endEditBlock();
  FFormatsReady = true;
}

void TFormatOverlay::SetUrlDetection(bool on) {
  if (on == FUrls) return;
  FUrls = on;
  ++FRevision;
  if (FQuiet) return;
  // Every block may have URLs to draw or to stop drawing.
  for (QTextBlock b = FDoc.begin(); b.isValid(); b = b.next()) PublishBlock(b);
  Dirty(0, FDoc.characterCount());
}

void TFormatOverlay::DrawInto(QTextDocument& copy) const {
  if (FUrls) {
    for (QTextBlock b = copy.begin(); b.isValid(); b = b.next()) PublishBlock(b);
    return;
  }
  Publish(copy, FRuns);
}

void TFormatOverlay::Publish(QTextDocument& doc, const std::vector<TRun>& segments) const {
  if (&doc == &FDoc && FQuiet) return;  // nothing lays the blocks out yet
  int32_t publishedEnd = -1;  // where the last block handed its formats ends
  for (const TRun& s : segments) {
    if (s.End <= publishedEnd) continue;
    for (QTextBlock b = doc.findBlock(std::max(s.Start, publishedEnd)); b.isValid() && b.position() < s.End;
         b = b.next()) {
      PublishBlock(b);
      publishedEnd = b.position() + b.length();
    }
  }
}

void TFormatOverlay::PublishBlock(const QTextBlock& block) const {
  const int32_t start = block.position();
  const int32_t end = start + block.length() - 1;  // the break has no layout
  QList<QTextLayout::FormatRange> ranges;
  for (size_t i = FirstEndingAfter(start); i < FRuns.size() && FRuns[i].Start < end; ++i) {
    const int32_t from = std::max(FRuns[i].Start, start);
    const int32_t to = std::min(FRuns[i].End, end);
    if (from < to) ranges.append({from - start, to - from, FQtFormats[FRuns[i].Format]});
  }
  if (FUrls) {
    // Above the runs: a later range is merged over an earlier one.
    for (const TUrlRange& r : FindUrls(ToStringView(block.text())))
      ranges.append({r.Start, r.End - r.Start, FUrlFormat});
  }
  QTextLayout* layout = block.layout();
  if (ranges.isEmpty() && layout->formats().isEmpty()) return;
  layout->setFormats(ranges);
}

void TFormatOverlay::Dirty(int32_t from, int32_t to) {
  if (!FQuiet && from < to) FDoc.markContentsDirty(from, to - from);
}

void TFormatOverlay::Shift(int32_t position, int32_t removed, int32_t added) {
  const int32_t removedEnd = position + removed;
  const int32_t delta = added - removed;
  size_t out = FirstEndingAfter(position);
  for (size_t i = out; i < FRuns.size(); ++i) {
    TRun r = FRuns[i];
    if (r.Start >= removedEnd) {
      r.Start += delta;
      r.End += delta;
    } else if (r.Start < position && r.End > removedEnd) {
      r.End += delta;  // edited inside: the new text takes the run's format
    } else if (r.Start < position) {
      r.End = position;  // its tail was removed
    } else if (r.End > removedEnd) {
      r.Start = position + added;  // its head was removed
      r.End += delta;
    } else {
      continue;  // removed entirely
    }
    FRuns[out++] = r;
  }
  FRuns.resize(out);
}

void TFormatOverlay::ContentsChange(int position, int removed, int added) {
  if (FLayoutArriving) {
    FLayoutArriving = false;
    if (!FFormatsReady) DrawInto(FDoc);
    FFormatsReady = false;
    return;
  }
  if (FLeavingQuiet || FFormatsOnly > 0 || (FRuns.empty() && !FUrls)) return;
  if (!FRuns.empty()) {
    Shift(position, removed, added);
    ++FRevision;
  }
  if (FQuiet) return;
  // The blocks of the new text; the layout lays them out right after this.
  for (QTextBlock b = FDoc.findBlock(position); b.isValid() && b.position() <= position + added; b = b.next())
    PublishBlock(b);
}

}  // namespace Controls
