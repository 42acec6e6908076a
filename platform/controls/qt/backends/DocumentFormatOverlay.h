#pragma once
// The format overlay of the document editor: character formats applied in
// batches (greying, keyword highlights) are kept as runs over document
// positions and handed to each block's layout as additional formats, the
// way a syntax highlighter colours text, instead of being merged into the
// document, whose fragment table every merged range would split. The runs follow the
// text as it is edited. Detected URLs are drawn as a layer above the runs.
#include <QObject>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "controls/RichEdit.h"

namespace Controls {

class TFormatOverlay : public QObject {
public:
  // The properties an overlay run can carry; links and automatic colours
  // belong to the document.
  static constexpr uint32_t kProperties =
      CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR | CFM_BACKCOLOR | CFM_FACE | CFM_SIZE;
  // True when the overlay can hold every property the record sets.
  static bool Holds(const CHARFORMAT2W& format);

  explicit TFormatOverlay(QTextDocument& doc);

  // runs[i] gets formats[runs[i].Format] (its overlay properties) on top of
  // what the overlay had; where runs of the batch overlap, the later run's
  // properties win. Runs are clipped to the text.
  void Apply(std::span<const CHARFORMAT2W> formats, std::span<const TFormatRun> runs);
  // The document's own format takes these properties over in [start, end).
  void Remove(int32_t start, int32_t end, uint32_t mask);
  // The text is being replaced.
  void Clear();
  // Takes over the runs of another document's overlay, whose text this
  // document now holds.
  void CopyRuns(const TFormatOverlay& source);
  // Puts the overlay's properties at a position over a format read from the
  // document.
  void MergeAt(int32_t position, CHARFORMAT2W& format) const;
  bool Empty() const { return FRuns.empty(); }
  // True under a TFormatsOnly guard.
  bool ChangingFormatsOnly() const { return FFormatsOnly > 0; }
  // Changes whenever what the overlay draws changes.
  uint64_t Revision() const { return FRevision; }

  // Gives the document a real layout for the editor that will show it.
  void LayOutForWindow();
  void SetUrlDetection(bool on);
  // Gives the blocks of a copy of the document the formats drawn here.
  void DrawInto(QTextDocument& copy) const;

  // Document changes made under this guard change formats only: the runs
  // stay where they are. A document without an overlay needs no guard.
  class TFormatsOnly {
  public:
    explicit TFormatsOnly(TFormatOverlay* overlay) : FOverlay(overlay) {
      if (FOverlay) ++FOverlay->FFormatsOnly;
    }
    ~TFormatsOnly() {
      if (FOverlay) --FOverlay->FFormatsOnly;
    }
    TFormatsOnly(const TFormatsOnly&) = delete;
    TFormatsOnly& operator=(const TFormatsOnly&) = delete;

  private:
    TFormatOverlay* FOverlay;
  };

private:
  // An overlay format: the properties set and their values, without padding
  // so that it can be hashed and compared as bytes.
  struct TProps {
    uint32_t Mask = 0;
    uint32_t Effects = 0;
    TColor Text = 0;
    TColor Back = 0;
    int32_t Height = 0;
    std::array<char16_t, 32> Face{};
    bool operator==(const TProps&) const = default;
  };
  struct TPropsHash {
    size_t operator()(const TProps& p) const;
  };
  // [Start, End) in document positions with an index into FFormats.
  struct TRun {
    int32_t Start;
    int32_t End;
    uint32_t Format;
  };

  static TProps FromRecord(const CHARFORMAT2W& format);
  uint32_t Intern(const TProps& props);
  // top's properties over base's.
  uint32_t Merged(uint32_t base, uint32_t top);
  uint32_t Without(uint32_t format, uint32_t mask);
  // Sorted, disjoint segments of a batch (runs with their place in it),
  // overlaps resolved in batch order.
  struct TBatchRun {
    TRun Run;
    uint32_t Order;
  };
  std::vector<TRun> Layer(std::vector<TBatchRun>& batch);
  // Replaces the runs that meet [layer.front().Start, layer.back().End)
  // with themselves merged under the layer.
  void MergeLayer(const std::vector<TRun>& layer);
  void Splice(size_t from, size_t to, std::vector<TRun>& replacement);
  size_t FirstEndingAfter(int32_t position) const;
  size_t FirstStartingAt(int32_t position) const;

  void ContentsChange(int position, int removed, int added);
  void Shift(int32_t position, int32_t removed, int32_t added);
  // Hands the layouts of the blocks that meet the segments their formats.
  void Publish(QTextDocument& doc, const std::vector<TRun>& segments) const;
  void PublishBlock(const QTextBlock& block) const;
  void Dirty(int32_t from, int32_t to);

  QTextDocument& FDoc;
  std::vector<TRun> FRuns;
  std::vector<TProps> FFormats;
  std::vector<QTextCharFormat> FQtFormats;  // FFormats as drawn
  std::unordered_map<TProps, uint32_t, TPropsHash> FIndex;
  std::unordered_map<uint64_t, uint32_t> FMerged;
  std::unordered_map<uint64_t, uint32_t> FWithout;
  QTextCharFormat FUrlFormat;
  bool FUrls = false;
  bool FLayoutArriving = false;
  bool FLeavingQuiet = false;
  bool FFormatsReady = false;  // for the layout that is to arrive
  // Without a window the document has a layout that lays nothing out, and
  // the blocks get their formats only when a real one arrives.
  bool FQuiet = false;
  int FFormatsOnly = 0;
  uint64_t FRevision = 0;
};

}  // namespace Controls
