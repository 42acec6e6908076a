// Character formats of the document editor, applied at once or held back
// while redrawing is off.
#include <QTextBlock>
#include <algorithm>
#include <cstring>

#include "backends/DocumentFormatOverlay.h"
#include "backends/QtDocumentEditor.h"
#include "controls/QtBridge.h"
#include "controls/QtTextFormat.h"
#include "rtl/WordCharacters.h"

namespace Controls {

namespace {

// Compares every byte, including what lies behind the end of the face name, so records that mean
// the same may count as different. In Format that only costs a further entry in FPendingFormats.
bool SameRecord(const CHARFORMAT2W& a, const CHARFORMAT2W& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Merging a format can add or overwrite properties but not remove them, so colours are taken out
// by rewriting the fragments with their own format minus the brush. Fragments are cut to the
// range: with start 5 and end 12, one that covers 3 to 9 is rewritten from 5 to 9.
void TQtDocumentEditor::ClearColours(int32_t start, int32_t end, bool foreground, bool background) {
  QTextCursor c(FDoc);
  for (QTextBlock b = FDoc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const int32_t from = std::max(start, frag.position());
      const int32_t to = std::min(end, frag.position() + frag.length());
      if (from >= to) continue;
      QTextCharFormat fmt = frag.charFormat();
      if (foreground) fmt.clearForeground();
      if (background) fmt.clearBackground();
      c.setPosition(from);
      c.setPosition(to, QTextCursor::KeepAnchor);
      c.setCharFormat(fmt);
    }
  }
}

// Changes only the properties that q carries and leaves the edit block to the caller. f is the
// record q was made from; it is needed for the automatic colours, which have no property to merge.
// An empty or reversed range does nothing.
void TQtDocumentEditor::Apply(QTextCursor& cursor, int32_t start, int32_t end, const CHARFORMAT2W& f,
                              const QTextCharFormat& q) {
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

void TQtDocumentEditor::Format(int32_t start, int32_t end, const CHARFORMAT2W& format) {
  // Taken over now, so that a later batch of the overlay still goes on top.
  if (FOverlay) FOverlay->Remove(Clamp(start), Clamp(end), format.dwMask);
  if (FRedrawOff) {
    // Only the newest record is compared: A, A, B is stored as two records with indices 0, 0, 1,
    // while A, B, A takes three. The range is queued unclamped, and Apply clamps it against the
    // text as it is at the flush.
    if (FPendingFormats.empty() || !SameRecord(FPendingFormats.back(), format)) FPendingFormats.push_back(format);
    FPending.push_back({start, end, FPendingFormats.size() - 1});
    return;
  }
  const TFormatOverlay::TFormatsOnly formatsOnly(FOverlay.get());
  QTextCursor c(FDoc);
  c.beginEditBlock();
  Apply(c, start, end, format, ToQTextFormat(format));
  c.endEditBlock();
}

void TQtDocumentEditor::FlushFormats() {
  if (FPending.empty()) return;
  std::vector<TPending> pending;
  std::vector<CHARFORMAT2W> formats;
  // Both queues are emptied before the document changes, so a flush that starts during the edits
  // finds nothing to apply again.
  pending.swap(FPending);
  formats.swap(FPendingFormats);
  std::vector<QTextCharFormat> converted;
  converted.reserve(formats.size());
  for (const auto& f : formats) converted.push_back(ToQTextFormat(f));
  // One edit block: the document is laid out once, after the last format.
  const TFormatOverlay::TFormatsOnly formatsOnly(FOverlay.get());
  QTextCursor c(FDoc);
  c.beginEditBlock();
  // In the order of the calls, so where ranges overlap the later format wins. formats and
  // converted share their indices.
  for (const auto& p : pending) Apply(c, p.Start, p.End, formats[p.Format], converted[p.Format]);
  c.endEditBlock();
}

void TQtDocumentEditor::DropFormats() {
  FPending.clear();
  FPendingFormats.clear();
  if (FOverlay) FOverlay->Clear();
}

void TQtDocumentEditor::FormatTyping(const CHARFORMAT2W& format) {
  QTextCursor c = Cursor();
  // With no selection, the merge changes the format of the next typed text instead of the selected
  // characters; the cursor is a copy, so it must be set back.
  c.clearSelection();
  c.mergeCharFormat(ToQTextFormat(format));
  SetCursor(c);
}

void TQtDocumentEditor::SetDefaultFont(const QFont& font) {
  if (FDoc->defaultFont() == font) return;
  const TFormatOverlay::TFormatsOnly formatsOnly(FOverlay.get());
  FDoc->setDefaultFont(font);
}

// Grows from the character at position in both directions, within its paragraph. For the text "ab,
// cd" in a block at 10, position 15 is the d, and the result is 14 to 16. On false, start and end
// are untouched.
bool TQtDocumentEditor::WordAt(int32_t position, int32_t& start, int32_t& end) const {
  const QTextBlock block = FDoc->findBlock(position);
  if (!block.isValid()) return false;
  const QString text = block.text();
  const qsizetype offset = position - block.position();
  if (offset < 0 || offset >= text.size()) return false;
  auto codePointAt = [&](qsizetype i, int& units) -> char32_t {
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
  // The test sets units to 1 or 2 before the step uses it, so a surrogate pair is crossed in one
  // go.
  qsizetype s = offset;
  while (s > 0 && Rtl::IsWordCharacter(codePointBefore(s, units))) s -= units;
  qsizetype e = offset;
  while (e < text.size() && Rtl::IsWordCharacter(codePointAt(e, units))) e += units;
  start = block.position() + static_cast<int32_t>(s);
  end = block.position() + static_cast<int32_t>(e);
  return true;
}

void TQtDocumentEditor::ApplyFormatRuns(std::span<const CHARFORMAT2W> formats, std::span<const TFormatRun> runs) {
  // The overlay gets the batch first, because Format then removes its own properties from the
  // overlay over the range it takes.
  if (FOverlay) FOverlay->Apply(formats, runs);
  for (const TFormatRun& r : runs) {
    if (r.Format < formats.size() && !TFormatOverlay::Holds(formats[r.Format]) && r.Length > 0)
      Format(r.Start, r.Start + r.Length, formats[r.Format]);
  }
}

CHARFORMAT2W TQtDocumentEditor::FormatAt(int32_t position, bool detectedLinks, const TFont& font, TColor back) const {
  QTextCursor c(&Document());
  const QTextBlock block = Document().findBlock(position);
  QTextCharFormat q;
  // A cursor's charFormat is that of the character before it, hence position + 1. In a block at 10
  // with length 6, 10 to 14 are characters and 15 is the paragraph break, which takes the other
  // branch.
  if (position < block.position() + block.length() - 1) {
    c.setPosition(position + 1);
    q = c.charFormat();
  } else {
    // A paragraph break: its format is the one the next paragraph starts with.
    q = block.next().isValid() ? block.next().charFormat() : block.charFormat();
  }
  const QFont defaultFont = Document().defaultFont();

  CHARFORMAT2W f;
  f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_COLOR | CFM_BACKCOLOR | CFM_FACE |
             CFM_SIZE;
  // A format carries only what was set explicitly; a missing weight comes from the document's
  // default font, and the attributes below work the same way.
  const int weight = q.hasProperty(QTextFormat::FontWeight) ? q.fontWeight() : defaultFont.weight();
  if (weight >= QFont::Bold) f.dwEffects |= CFE_BOLD;
  if (q.hasProperty(QTextFormat::FontItalic) ? q.fontItalic() : defaultFont.italic()) f.dwEffects |= CFE_ITALIC;
  if (q.hasProperty(QTextFormat::TextUnderlineStyle) || q.hasProperty(QTextFormat::FontUnderline)
          ? q.fontUnderline()
          : defaultFont.underline())
    f.dwEffects |= CFE_UNDERLINE;
  if (q.hasProperty(QTextFormat::FontStrikeOut) ? q.fontStrikeOut() : defaultFont.strikeOut())
    f.dwEffects |= CFE_STRIKEOUT;
  CHARRANGE link;
  if (q.isAnchor() || (detectedLinks && DetectedLinkAt(position, link))) f.dwEffects |= CFE_LINK;
  if (q.hasProperty(QTextFormat::ForegroundBrush)) {
    f.crTextColor = FromQColor(q.foreground().color());
  } else {
    f.dwEffects |= CFE_AUTOCOLOR;
    f.crTextColor = ColorToRGB(font.Color());
  }
  if (q.hasProperty(QTextFormat::BackgroundBrush)) {
    f.crBackColor = FromQColor(q.background().color());
  } else {
    f.dwEffects |= CFE_AUTOBACKCOLOR;
    f.crBackColor = ColorToRGB(back);
  }
  const QStringList families =
      q.hasProperty(QTextFormat::FontFamilies) ? q.fontFamilies().toStringList() : QStringList{defaultFont.family()};
  const QString face = families.isEmpty() ? defaultFont.family() : families.front();
  const Rtl::String name = FromQtString(face);
  const size_t n = std::min<size_t>(name.size(), std::size(f.szFaceName) - 1);
  std::copy_n(name.data(), n, f.szFaceName);
  f.szFaceName[n] = u'\0';
  // The document's default font is the control's, whose size is in points.
  const double defaultPoints = defaultFont.pointSizeF() > 0 ? defaultFont.pointSizeF() : font.Size();
  const double points = q.hasProperty(QTextFormat::FontPointSize) ? q.fontPointSize() : defaultPoints;
  // Twentieths of a point, rounded: 10.33 points give 206.6 and are stored as 207.
  f.yHeight = static_cast<int32_t>(points * 20.0 + 0.5);
  if (FOverlay) FOverlay->MergeAt(position, f);
  return f;
}

}  // namespace Controls
