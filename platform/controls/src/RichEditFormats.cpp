// Character formats of TRichEdit: the record's fields as document formats,
// applied at once or collected while redrawing is off.
#include <QChar>
#include <QTextBlock>
#include <algorithm>
#include <cstring>

#include "RichEditImpl.h"

namespace Controls {

bool IsWordCharacter(char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); }

QString ToQString(Rtl::StringView s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

Rtl::String FromQString(const QString& s) {
  return Rtl::String(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

namespace {

// A record colour is a COLORREF: only its low 24 bits count.
QColor RecordColour(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

bool SameRecord(const CHARFORMAT2W& a, const CHARFORMAT2W& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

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
    const char16_t* end = std::find(std::begin(f.szFaceName), std::end(f.szFaceName), u'\0');
    q.setFontFamilies({QString::fromUtf16(f.szFaceName, end - f.szFaceName)});
  }
  if ((m & CFM_SIZE) && f.yHeight > 0) q.setFontPointSize(f.yHeight / 20.0);
  return q;
}

void TRichEditImpl::ClearColours(int32_t start, int32_t end, bool foreground, bool background) {
  QTextCursor c(Doc);
  for (QTextBlock b = Doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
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

void TRichEditImpl::Apply(QTextCursor& cursor, int32_t start, int32_t end, const CHARFORMAT2W& f,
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

void TRichEditImpl::Format(int32_t start, int32_t end, const CHARFORMAT2W& format) {
  // Taken over now, so that a later batch of the overlay still goes on top.
  Overlay->Remove(Clamp(start), Clamp(end), format.dwMask);
  if (FRedrawOff) {
    if (FPendingFormats.empty() || !SameRecord(FPendingFormats.back(), format)) FPendingFormats.push_back(format);
    FPending.push_back({start, end, FPendingFormats.size() - 1});
    return;
  }
  const TFormatOverlay::TFormatsOnly formatsOnly(*Overlay);
  QTextCursor c(Doc);
  c.beginEditBlock();
  Apply(c, start, end, format, ToQTextFormat(format));
  c.endEditBlock();
}

void TRichEditImpl::FlushFormats() {
  if (FPending.empty()) return;
  std::vector<TPending> pending;
  std::vector<CHARFORMAT2W> formats;
  pending.swap(FPending);
  formats.swap(FPendingFormats);
  std::vector<QTextCharFormat> converted;
  converted.reserve(formats.size());
  for (const auto& f : formats) converted.push_back(ToQTextFormat(f));
  // One edit block: the document is laid out once, after the last format.
  const TFormatOverlay::TFormatsOnly formatsOnly(*Overlay);
  QTextCursor c(Doc);
  c.beginEditBlock();
  for (const auto& p : pending) Apply(c, p.Start, p.End, formats[p.Format], converted[p.Format]);
  c.endEditBlock();
}

void TRichEditImpl::FormatTyping(const CHARFORMAT2W& format) {
  QTextCursor c = Cursor();
  c.clearSelection();
  c.mergeCharFormat(ToQTextFormat(format));
  SetCursor(c);
}

bool TRichEditImpl::WordAt(int32_t position, int32_t& start, int32_t& end) const {
  const QTextBlock block = Doc->findBlock(position);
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
  if (!IsWordCharacter(codePointAt(offset, units))) return false;
  qsizetype s = offset;
  while (s > 0 && IsWordCharacter(codePointBefore(s, units))) s -= units;
  qsizetype e = offset;
  while (e < text.size() && IsWordCharacter(codePointAt(e, units))) e += units;
  start = block.position() + static_cast<int32_t>(s);
  end = block.position() + static_cast<int32_t>(e);
  return true;
}

// ---- TRichEdit: formatting operations ----

bool TRichEdit::SetCharFormat(uint32_t scope, const CHARFORMAT2W& format) {
  if (scope & SCF_ALL) {
    FImpl->Format(0, FImpl->CharCount(), format);
    return true;
  }
  if (!(scope & SCF_SELECTION)) {
    FImpl->FormatTyping(format);
    return true;
  }
  const QTextCursor c = FImpl->Cursor();
  int32_t start = c.selectionStart();
  int32_t end = c.selectionEnd();
  if (start == end && (scope & SCF_WORD)) {
    if (!FImpl->WordAt(start, start, end)) end = start;
  }
  if (start == end) {
    FImpl->FormatTyping(format);
    return true;
  }
  FImpl->Format(start, end, format);
  return true;
}

void TRichEdit::SetCharFormatOfRange(int32_t start, int32_t length, const CHARFORMAT2W& format) {
  if (length <= 0) return;
  FImpl->Format(start, start + length, format);
}

void TRichEdit::ApplyFormatRuns(std::span<const CHARFORMAT2W> formats, std::span<const TFormatRun> runs) {
  FImpl->Overlay->Apply(formats, runs);
  for (const TFormatRun& r : runs) {
    if (r.Format < formats.size() && !TFormatOverlay::Holds(formats[r.Format]))
      SetCharFormatOfRange(r.Start, r.Length, formats[r.Format]);
  }
}

CHARFORMAT2W TRichEdit::GetCharFormatAt(int32_t position) const {
  FImpl->FlushFormats();
  position = FImpl->Clamp(position);
  QTextCursor c(FImpl->Doc);
  const QTextBlock block = FImpl->Doc->findBlock(position);
  QTextCharFormat q;
  if (position < block.position() + block.length() - 1) {
    c.setPosition(position + 1);
    q = c.charFormat();
  } else {
    // A paragraph break: its format is the one the next paragraph starts with.
    q = block.next().isValid() ? block.next().charFormat() : block.charFormat();
  }
  const QFont defaultFont = FImpl->Doc->defaultFont();

  CHARFORMAT2W f;
  f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_COLOR | CFM_BACKCOLOR |
             CFM_FACE | CFM_SIZE;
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
  if (q.isAnchor() || (FAutoUrl && FImpl->DetectedLinkAt(position, link))) f.dwEffects |= CFE_LINK;
  if (q.hasProperty(QTextFormat::ForegroundBrush)) {
    f.crTextColor = FromQColor(q.foreground().color());
  } else {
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
  const auto n = std::min<qsizetype>(face.size(), 31);
  std::copy_n(reinterpret_cast<const char16_t*>(face.utf16()), n, f.szFaceName);
  f.szFaceName[n] = u'\0';
  // The document's default font is the control's, whose size is in points.
  const double defaultPoints = defaultFont.pointSizeF() > 0 ? defaultFont.pointSizeF() : Font().Size();
  const double points = q.hasProperty(QTextFormat::FontPointSize) ? q.fontPointSize() : defaultPoints;
  f.yHeight = static_cast<int32_t>(points * 20.0 + 0.5);
  FImpl->Overlay->MergeAt(position, f);
  return f;
}

}  // namespace Controls
