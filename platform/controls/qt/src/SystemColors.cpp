// System colours: the application palette when a GUI application runs,
// the classic fixed values otherwise.
#include <QGuiApplication>
#include <QPalette>
#include "controls/QtBridge.h"

namespace Controls {

namespace {

// Indexed by system colour number, 0 to 30, so the order of the entries must not change.
constexpr TColor kClassic[31] = {
    Rtl::RGB(212, 208, 200), Rtl::RGB(58, 110, 165),  Rtl::RGB(10, 36, 106),   Rtl::RGB(128, 128, 128),
    Rtl::RGB(212, 208, 200), Rtl::RGB(255, 255, 255), Rtl::RGB(0, 0, 0),       Rtl::RGB(0, 0, 0),
    Rtl::RGB(0, 0, 0),       Rtl::RGB(255, 255, 255), Rtl::RGB(212, 208, 200), Rtl::RGB(212, 208, 200),
    Rtl::RGB(128, 128, 128), Rtl::RGB(10, 36, 106),   Rtl::RGB(255, 255, 255), Rtl::RGB(212, 208, 200),
    Rtl::RGB(128, 128, 128), Rtl::RGB(128, 128, 128), Rtl::RGB(0, 0, 0),       Rtl::RGB(212, 208, 200),
    Rtl::RGB(255, 255, 255), Rtl::RGB(64, 64, 64),    Rtl::RGB(212, 208, 200), Rtl::RGB(0, 0, 0),
    Rtl::RGB(255, 255, 225), Rtl::RGB(181, 181, 181), Rtl::RGB(0, 0, 128),     Rtl::RGB(166, 202, 240),
    Rtl::RGB(192, 192, 192), Rtl::RGB(49, 106, 197),  Rtl::RGB(212, 208, 200),
};

// The palette entry that stands for system colour n, when there is one.
bool PaletteColor(int32_t n, QColor& out) {
  // The palette is fetched on each call, so a changed application theme takes effect at the next
  // lookup.
  const QPalette pal = QGuiApplication::palette();
  switch (n) {
    case 4: case 30: out = pal.color(QPalette::Window); return true;          // menu, menu bar
    case 5: out = pal.color(QPalette::Base); return true;                     // window
    case 7: out = pal.color(QPalette::WindowText); return true;               // menu text
    case 8: out = pal.color(QPalette::Text); return true;                     // window text
    case 13: case 29: out = pal.color(QPalette::Highlight); return true;      // highlight
    case 14: out = pal.color(QPalette::HighlightedText); return true;
    case 15: case 0: case 10: case 11: out = pal.color(QPalette::Button); return true;  // faces, borders
    case 16: out = pal.color(QPalette::Dark); return true;                    // button shadow
    // The one entry taken from the disabled group; the others use the palette's current group.
    case 17: out = pal.color(QPalette::Disabled, QPalette::Text); return true;
    case 18: out = pal.color(QPalette::ButtonText); return true;
    case 20: out = pal.color(QPalette::Light); return true;                   // button highlight
    case 21: out = pal.color(QPalette::Shadow); return true;
    case 22: out = pal.color(QPalette::Midlight); return true;
    case 23: out = pal.color(QPalette::ToolTipText); return true;
    case 24: out = pal.color(QPalette::ToolTipBase); return true;
    case 26: out = pal.color(QPalette::Link); return true;
    // Numbers 1, 2, 3, 6, 9, 12, 19, 25, 27 and 28 have no counterpart here, and the caller falls
    // back to the classic table for them even in a GUI application.
    default: return false;
  }
}

}  // namespace

TColor ClassicSysColor(int32_t n) {
  // The table ends at 30; a number outside it gives black instead of reading past the array.
  if (n < 0 || n > 30) return Rtl::clBlack;
  return kClassic[n];
}

// Ordinary colours pass through unchanged. For a system colour the low byte is the number: 5 gives
// the palette's Base colour in a GUI application and kClassic[5], white, without one, while 1
// gives RGB(58, 110, 165) either way. The mask lets numbers up to 255 through, so ClassicSysColor
// still has to check the range.
TColor ColorToRGB(TColor Color) {
  if (!Rtl::IsSystemColor(Color)) return Color;
  const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(Color) & 0xFFu);
  QColor c;
  if (HasGuiApplication() && PaletteColor(n, c)) return FromQColor(c);
  return ClassicSysColor(n);
}

}  // namespace Controls
