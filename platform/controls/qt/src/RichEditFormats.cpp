// Character formats of TRichEdit: formatting by scope, batches of runs, and
// the format of a character read back.
#include <QTextBlock>
#include <algorithm>

#include "backends/DocumentEditor.h"
#include "backends/DocumentFormatOverlay.h"
#include "controls/QtBridge.h"

namespace Controls {

// Applies CHARFORMAT2W formats to the text through the document editor and reads the format of one
// character back. The scope bits choose between the whole text, the selection, the word at the
// caret and the typing format. Batches of runs go to the overlay first, and only the formats it
// does not hold are written into the document. Reading therefore flushes the editor, takes the
// document's format and lets the overlay merge in its part at the end.
bool TRichEdit::SetCharFormat(uint32_t scope, const CHARFORMAT2W& format) {
  if (scope & SCF_ALL) {
    FEditor->Format(0, FEditor->CharCount(), format);
    return true;
  }
  if (!(scope & SCF_SELECTION)) {
    FEditor->FormatTyping(format);
    return true;
  }
  const QTextCursor c = FEditor->Cursor();
  int32_t start = c.selectionStart();
  int32_t end = c.selectionEnd();
  // A word stands in only for an empty selection. Without one, end is set back to start, so the
  // range stays empty and the format goes to typing.
  if (start == end && (scope & SCF_WORD)) {
    if (!FEditor->WordAt(start, start, end)) end = start;
  }
  if (start == end) {
    FEditor->FormatTyping(format);
    return true;
  }
  FEditor->Format(start, end, format);
  return true;
}

void TRichEdit::SetCharFormatOfRange(int32_t start, int32_t length, const CHARFORMAT2W& format) {
  if (length <= 0) return;
  FEditor->Format(start, start + length, format);
}

void TRichEdit::ApplyFormatRuns(std::span<const CHARFORMAT2W> formats, std::span<const TFormatRun> runs) {
  FEditor->Overlay()->Apply(formats, runs);
  for (const TFormatRun& r : runs) {
    // A run whose index lies outside the formats is skipped: with 2 formats, a run with Format 2
    // writes nothing here.
    if (r.Format < formats.size() && !TFormatOverlay::Holds(formats[r.Format]))
      SetCharFormatOfRange(r.Start, r.Length, formats[r.Format]);
  }
}

CHARFORMAT2W TRichEdit::GetCharFormatAt(int32_t position) const {
  FEditor->FlushFormats();
  position = FEditor->Clamp(position);
  QTextCursor c(&FEditor->Document());
  const QTextBlock block = FEditor->Document().findBlock(position);
  QTextCharFormat q;
  // The block's length counts its paragraph break, and charFormat() describes the character before
  // the cursor. A block at 10 with length 6 has text at 10 to 14, so position 14 is read with the
  // cursor at 15, and 15 is the break.
  if (position < block.position() + block.length() - 1) {
    c.setPosition(position + 1);
    q = c.charFormat();
  } else {
    // A paragraph break: its format is the one the next paragraph starts with.
    q = block.next().isValid() ? block.next().charFormat() : block.charFormat();
  }
  const QFont defaultFont = FEditor->Document().defaultFont();

  CHARFORMAT2W f;
  f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_COLOR | CFM_BACKCOLOR |
             CFM_FACE | CFM_SIZE;
  // A property the text does not set comes from the default font, here and below.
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
  if (q.isAnchor() || (FAutoUrl && FEditor->DetectedLinkAt(position, link))) f.dwEffects |= CFE_LINK;
  if (q.hasProperty(QTextFormat::ForegroundBrush)) {
    f.crTextColor = FromQColor(q.foreground().color());
  } else {
    // The automatic flag goes with the control's actual colour, so the colour field is filled
    // either way.
    f.dwEffects |= CFE_AUTOCOLOR;
    f.crTextColor = ColorToRGB(Font().Color());
  }
  if (q.hasProperty(QTextFormat::BackgroundBrush)) {
    f.crBackColor = FromQColor(q.background().color());
  } else {
    f.dwEffects |= CFE_AUTOBACKCOLOR;
    f.crBackColor = ColorToRGB(FBackground);
  }
  const QStringList families = q.hasProperty(QTextFormat::FontFamilies) ? q.fontFamilies().toStringList()
                                                                       : QStringList{defaultFont.family()};
  const QString face = families.isEmpty() ? defaultFont.family() : families.front();
  const Rtl::String name = FromQtString(face);
  // A longer name is cut to leave room for the terminator.
  const size_t n = std::min<size_t>(name.size(), std::size(f.szFaceName) - 1);
  std::copy_n(name.data(), n, f.szFaceName);
  f.szFaceName[n] = u'\0';
  // The document's default font is the control's, whose size is in points.
  const double defaultPoints = defaultFont.pointSizeF() > 0 ? defaultFont.pointSizeF() : Font().Size();
  const double points = q.hasProperty(QTextFormat::FontPointSize) ? q.fontPointSize() : defaultPoints;
  // Twenty units to the point, rounded: 8.33 points give 166.6, stored as 167.
  f.yHeight = static_cast<int32_t>(points * 20.0 + 0.5);
  FEditor->Overlay()->MergeAt(position, f);
  return f;
}

}  // namespace Controls
