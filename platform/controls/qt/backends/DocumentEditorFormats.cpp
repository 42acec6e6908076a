// Character formats of the document editor: the record's fields as document
// formats, applied at once or held back while redrawing is off.
#include <QTextBlock>
#include <algorithm>
#include <cstring>

#include "backends/DocumentEditor.h"
#include "backends/DocumentFormatOverlay.h"
#include "controls/QtBridge.h"
#include "rtl/WordCharacters.h"

namespace Controls {

namespace {

// A record colour is a COLORREF: only its low 24 bits count.
QColor RecordColour(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Compares bytes, including whatever follows the face name's terminator. Records that mean the
// same may therefore differ, which only costs an extra entry in the pending list.
bool SameRecord(const CHARFORMAT2W& a, const CHARFORMAT2W& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The mask says which properties the record speaks about and the effects give their values.
// Unmasked properties stay unset in the result, so merging it leaves them as they are in the text.
QTextCharFormat ToQTextFormat(const CHARFORMAT2W& f) {
  QTextCharFormat q;
  const uint32_t m = f.dwMask;
  const uint32_t e = f.dwEffects;
  if (m & CFM_BOLD) q.setFontWeight((e & CFE_BOLD) ? QFont::Bold : QFont::Normal);
  if (m & CFM_ITALIC) q.setFontItalic((e & CFE_ITALIC) != 0);
  if (m & CFM_UNDERLINE) q.setFontUnderline((e & CFE_UNDERLINE) != 0);
  if (m & CFM_STRIKEOUT) q.setFontStrikeOut((e & CFE_STRIKEOUT) != 0);
  if (m & CFM_LINK) q.setAnchor((e & CFE_LINK) != 0);
  if ((m & CFM_COLOR) && !(e & CFE_AUTOCOLOR)) q.setForeground(RecordColour(f.crTextColor));
  if ((m & CFM_BACKCOLOR) && !(e & CFE_AUTOBACKCOLOR)) q.setBackground(RecordColour(f.crBackColor));
  if (m & CFM_FACE) {
    // A name that fills the whole array has no terminator; the search then stops at the array's
    // end.
    const char16_t* end = std::find(std::begin(f.szFaceName), std::end(f.szFaceName), u'\0');
    q.setFontFamilies({ToQtString(Rtl::StringView(f.szFaceName, static_cast<size_t>(end - f.szFaceName)))});
  }
  // Heights are in twentieths of a point, so 240 gives 12 points. Zero or less sets no size.
  if ((m & CFM_SIZE) && f.yHeight > 0) q.setFontPointSize(f.yHeight / 20.0);
  return q;
}

// Merging a format can add or change properties but not remove them, so automatic colours need
// this separate pass over the fragments.
void TDocumentEditor::ClearColours(int32_t start, int32_t end, bool foreground, bool background) {
  QTextCursor c(FDoc);
  for (QTextBlock b = FDoc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      // Only the overlap with the range is touched: for a range of 4 to 9 and a fragment of 6 to
      // 12, that is 6 to 9.
      const int32_t from = std::max(start, frag.position());
      const int32_t to = std::min(end, frag.position() + frag.length());
      if (from >= to) continue;
      QTextCharFormat fmt = frag.charFormat();
      if (foreground) fmt.clearForeground();
      if (background) fmt.clearBackground();
      c.setPosition(from);
      c.setPosition(to, QTextCursor::KeepAnchor);
      // This replaces the whole format, but fmt began as the fragment's own, so all but the
      // cleared colours survives.
      c.setCharFormat(fmt);
    }
  }
}

void TDocumentEditor::Apply(QTextCursor& cursor, int32_t start, int32_t end, const CHARFORMAT2W& f,
                            const QTextCharFormat& q) {
  // Clamped here because held-back ranges are stored as they came.
  start = Clamp(start);
  end = Clamp(end);
  if (start >= end) return;
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.mergeCharFormat(q);
  const bool autoColour = (f.dwMask & CFM_COLOR) && (f.dwEffects & CFE_AUTOCOLOR);
  const bool autoBack = (f.dwMask & CFM_BACKCOLOR) && (f.dwEffects & CFE_AUTOBACKCOLOR);
  if (autoColour || autoBack) ClearColours(start, end, autoColour, autoBack);
}

void TDocumentEditor::Format(int32_t start, int32_t end, const CHARFORMAT2W& format) {
  // Taken over now, so that a later batch of the overlay still goes on top.
  if (FOverlay) FOverlay->Remove(Clamp(start), Clamp(end), format.dwMask);
  if (FRedrawOff) {
    // A run of calls with the same record shares one entry, so FlushFormats converts it once. Only
    // the last entry is compared: records A, A, B, A make three entries.
    if (FPendingFormats.empty() || !SameRecord(FPendingFormats.back(), format)) FPendingFormats.push_back(format);
    FPending.push_back({start, end, FPendingFormats.size() - 1});
    return;
  }
  // Declared before the edit block opens, so it is still in place when the block closes.
  const TFormatOverlay::TFormatsOnly formatsOnly(FOverlay.get());
  QTextCursor c(FDoc);
  c.beginEditBlock();
  Apply(c, start, end, format, ToQTextFormat(format));
  c.endEditBlock();
}

void TDocumentEditor::FlushFormats() {
  if (FPending.empty()) return;
  std::vector<TPending> pending;
  std::vector<CHARFORMAT2W> formats;
  // The members are emptied before the document changes. Ending the edit block can reach
  // OnTextChanged, and a FlushFormats called from there then finds nothing to apply twice.
  pending.swap(FPending);
  formats.swap(FPendingFormats);
  std::vector<QTextCharFormat> converted;
  converted.reserve(formats.size());
  for (const auto& f : formats) converted.push_back(ToQTextFormat(f));
  // One edit block: the document is laid out once, after the last format.
  const TFormatOverlay::TFormatsOnly formatsOnly(FOverlay.get());
  QTextCursor c(FDoc);
  c.beginEditBlock();
  // Applied in the order of the calls, so where ranges overlap the later format wins.
  for (const auto& p : pending) Apply(c, p.Start, p.End, formats[p.Format], converted[p.Format]);
  c.endEditBlock();
}

void TDocumentEditor::DropFormats() {
  FPending.clear();
  FPendingFormats.clear();
  if (FOverlay) FOverlay->Clear();
}

void TDocumentEditor::FormatTyping(const CHARFORMAT2W& format) {
  QTextCursor c = Cursor();
  // With a selection the merge would format the selected text; without one it changes only the
  // format for typing. The control's selection is given up for this.
  c.clearSelection();
  c.mergeCharFormat(ToQTextFormat(format));
  SetCursor(c);
}

void TDocumentEditor::SetDefaultFont(const QFont& font) {
  // An unchanged font returns early, which spares the document a new layout.
  if (FDoc->defaultFont() == font) return;
  const TFormatOverlay::TFormatsOnly formatsOnly(FOverlay.get());
  FDoc->setDefaultFont(font);
}

// Returns false and leaves start and end untouched when the position is outside the text, on a
// block separator or on a character that is not part of a word. The word never reaches beyond its
// block.
bool TDocumentEditor::WordAt(int32_t position, int32_t& start, int32_t& end) const {
  const QTextBlock block = FDoc->findBlock(position);
  if (!block.isValid()) return false;
  const QString text = block.text();
  const qsizetype offset = position - block.position();
  if (offset < 0 || offset >= text.size()) return false;
  auto codePointAt = [&](qsizetype i, int& units) -> char32_t {
    // A surrogate pair is read as one character of two units, so the scan steps over it whole.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      units = 2;
      return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    units = 1;
    return text[i].unicode();
  };
  auto codePointBefore = [&](qsizetype i, int& units) -> char32_t {
    if (text[i - 1].isLowSurrogate() && i >= 2 && text[i - 2].isHighSurrogate()) {
      units = 2;
      return QChar::surrogateToUcs4(text[i - 2], text[i - 1]);
    }
    units = 1;
    return text[i - 1].unicode();
  };
  int units = 1;
  if (!Rtl::IsWordCharacter(codePointAt(offset, units))) return false;
  // In a block at 10 with the text "ab cd", position 14 is offset 4. The scan goes back to 3 and
  // forward to 5, which gives 13 to 15, the end being exclusive.
  qsizetype s = offset;
  while (s > 0 && Rtl::IsWordCharacter(codePointBefore(s, units))) s -= units;
  qsizetype e = offset;
  while (e < text.size() && Rtl::IsWordCharacter(codePointAt(e, units))) e += units;
  start = block.position() + static_cast<int32_t>(s);
  end = block.position() + static_cast<int32_t>(e);
  return true;
}

}  // namespace Controls
