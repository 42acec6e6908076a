#pragma once
// Long paragraphs held as several blocks. Qt lays a block out whole, however
// little of it shows, so the text of a paragraph longer than kBound units is
// given to the document as blocks joined at soft breaks: block separators
// that stand in for a space of the text. Both are one unit, so no position
// moves; what reads the text back reads the space, and the paragraphs
// counted are those of the text. The breaks follow the text as it is
// edited; one whose separator is removed is gone with it.
#include <QObject>
#include <QString>
#include <QTextDocument>
#include <cstdint>
#include <utility>
#include <vector>

namespace Controls {

class TFormatOverlay;

class TSoftBreaks : public QObject {
public:
  // The longest stretch of a paragraph given to Qt as one block, as far as
  // its spaces allow.
  static constexpr qsizetype kBound = 32768;

  // Changes the document makes under the overlay's formats-only guard move
  // no text.
  TSoftBreaks(QTextDocument& doc, const TFormatOverlay* overlay);

  // Turns spaces of the paragraphs of plain ('\n' breaks) longer than the
  // bound into breaks; returns their offsets. A paragraph without spaces
  // stays whole.
  static std::vector<int32_t> Split(QString& plain);
  // The document's text was just replaced; breaks are its soft ones.
  void Reset(std::vector<int32_t> breaks);
  // Text with these soft breaks (offsets in it) was just inserted at.
  void Insert(int32_t at, const std::vector<int32_t>& breaks);
  // Takes over another document's breaks, whose text this document now holds.
  void CopyFrom(const TSoftBreaks& source);

  bool Empty() const { return FBreaks.empty(); }
  bool IsSoft(int32_t position) const;
  // True when [from, to) holds a soft break.
  bool AnyIn(int32_t from, int32_t to) const;
  // Text read from the document at from, with its soft breaks as spaces.
  void Soften(QString& raw, int32_t from) const;

  // The paragraphs of the text: their number, and [start, end) of one
  // (end at its break or at the end of the text).
  int32_t ParagraphCount() const;
  std::pair<int32_t, int32_t> Paragraph(int32_t index) const;
  std::pair<int32_t, int32_t> ParagraphAround(int32_t position) const;
  // Paragraph breaks of the text (block separators that are not soft).
  int32_t HardBreakCount() const;

private:
  void ContentsChange(int position, int removed, int added);
  // Marks the block after the soft break at position as following one.
  void Mark(int32_t position) const;
  // True when the soft break at position is still a separator that follows
  // no edit of its own.
  bool StillThere(int32_t position) const;

  QTextDocument& FDoc;
  const TFormatOverlay* FOverlay;
  std::vector<int32_t> FBreaks;  // sorted positions of the soft separators
  int32_t FCount = 0;            // the document's characterCount at the last change
};

}  // namespace Controls
