// The fields of a character format record as a Qt text format.
#include "controls/QtTextFormat.h"

#include <algorithm>
#include <iterator>

#include "controls/QtBridge.h"

namespace Controls {

namespace {

// A record colour is a COLORREF: only its low 24 bits count.
QColor RecordColour(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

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
    q.setFontFamilies({ToQtString(Rtl::StringView(f.szFaceName, static_cast<size_t>(end - f.szFaceName)))});
  }
  if ((m & CFM_SIZE) && f.yHeight > 0) q.setFontPointSize(f.yHeight / 20.0);
  return q;
}

}  // namespace Controls
