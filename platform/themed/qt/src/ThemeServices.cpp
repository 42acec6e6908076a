// Theme elements drawn through the application's widget style.
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include "controls/QtBridge.h"
#include "controls/QtCanvas.h"
#include "themed/Drawing.h"

namespace Themed {

using namespace Controls;

namespace {

// Chooses between the two looks: a style means draw through Qt, null means draw the classic way.
// DC is tested before PainterOf sees it, and HasWidgetApplication comes before
// QApplication::style(), which needs a widget application. Callers rely on a non-null result to
// mean that the DC has a painter.
QStyle* StyleFor(int32_t ThemeMode, HDC DC) {
  if (ThemeMode == 0 || !DC || !PainterOf(DC) || !HasWidgetApplication()) return nullptr;
  return QApplication::style();
}

// Classic look of a tool button. A rectangle under 3 pixels either way, say 2 by 20, has no room
// for a frame around a face, so it is filled whole with the shadow colour.
void ClassicToolButton(HDC DC, const TRect& R, bool pressed) {
  if (R.Width() < 3 || R.Height() < 3) {
    FillSolidRect(DC, R, Rtl::clBtnShadow);
    return;
  }
  DrawButtonFrame(DC, R, false, pressed, Rtl::clBtnFace, true, AllBorderSides);
}

// Qt look of a tool button. The painter is used without a test, so pass only a style that StyleFor
// returned for this same DC.
void StyledToolButton(QStyle* style, HDC DC, const TRect& R, QStyle::State state) {
  QPainter* p = PainterOf(DC);
  const QPalette pal = QApplication::palette();
  // The style draws nothing recognisable in a rectangle this small: a grip
  // dot takes the colour of the style's frame.
  if (R.Width() < 3 || R.Height() < 3) {
    p->fillRect(ToQRect(R), pal.color(QPalette::Dark));
    return;
  }
  QStyleOptionToolButton opt;
  opt.rect = ToQRect(R);
  opt.palette = pal;
  // State_Enabled must be added here because styles take its absence to mean a disabled control;
  // the caller supplies only raised, sunken and mouse-over.
  opt.state = state | QStyle::State_Enabled | QStyle::State_AutoRaise;
  style->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, p);
}

// Draws a raised, enabled bevel and then the arrow over it. The state decides only the arrow's
// direction, so hot and pressed states look the same as normal.
void StyledArrowButton(QStyle* style, HDC DC, const TRect& R, int32_t state) {
  QPainter* p = PainterOf(DC);
  QStyleOption opt;
  opt.rect = ToQRect(R);
  opt.palette = QApplication::palette();
  opt.state = QStyle::State_Enabled | QStyle::State_Raised;
  style->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, p);
  QStyle::PrimitiveElement arrow = QStyle::PE_IndicatorArrowUp;
  // Each ABS_ constant starts a range, so the tests must run from the highest down. A right state
  // also passes the left and down tests and would get the wrong arrow if those came first.
  if (state >= ABS_RIGHTNORMAL) arrow = QStyle::PE_IndicatorArrowRight;
  else if (state >= ABS_LEFTNORMAL) arrow = QStyle::PE_IndicatorArrowLeft;
  else if (state >= ABS_DOWNNORMAL) arrow = QStyle::PE_IndicatorArrowDown;
  style->drawPrimitive(arrow, &opt, p);
}

// The classic counterpart of the choice in StyledArrowButton. Keep the thresholds of both in step,
// or the arrow will point differently in the two looks.
TArrowDirection ArrowOfState(int32_t state) {
  if (state >= ABS_RIGHTNORMAL) return adRight;
  if (state >= ABS_LEFTNORMAL) return adLeft;
  if (state >= ABS_DOWNNORMAL) return adDown;
  return adUp;
}

// Scope guard that keeps a clip from outlasting one drawing call. Without a painter both ends do
// nothing; with one, save and restore stay paired even when no clip rectangle was given.
class TClip {
public:
  TClip(HDC DC, const TRect* clip) : FPainter(DC ? PainterOf(DC) : nullptr) {
    if (!FPainter) return;
    FPainter->save();
    // Intersecting keeps a clip the caller had already set; replacing it would let the element
    // paint outside that area.
    if (clip) FPainter->setClipRect(ToQRect(*clip), Qt::IntersectClip);
  }
  ~TClip() {
    if (FPainter) FPainter->restore();
  }

private:
  QPainter* FPainter;
};

}  // namespace

TThemeServices& ThemeServices() {
  static TThemeServices services;
  return services;
}

void TThemeServices::DrawElement(int32_t ThemeMode, HDC DC, TThemedToolBar Part, const TRect& R,
                                 const TRect* ClipRect) {
  TThemedElementDetails d;
  d.Element = teToolBar;
  d.Part = TP_BUTTON;
  // Any part other than hot or pressed is drawn as a normal button.
  d.State = Part == ttbButtonHot ? TS_HOT : Part == ttbButtonPressed ? TS_PRESSED : TS_NORMAL;
  DrawElement(ThemeMode, DC, d, R, ClipRect);
}

void TThemeServices::DrawElement(int32_t ThemeMode, HDC DC, const TThemedElementDetails& Details, const TRect& R,
                                 const TRect* ClipRect) {
  if (!DC || IsRectEmpty(R)) return;
  // Must stay a named local: it holds the clip until the function returns, including the early
  // return after a scroll bar.
  TClip clip(DC, ClipRect);
  QStyle* style = StyleFor(ThemeMode, DC);
  if (Details.Element == teScrollBar) {
    if (style) {
      StyledArrowButton(style, DC, R, Details.State);
    } else {
      DrawButtonFrame(DC, R, false, false, Rtl::clBtnFace, false, AllBorderSides);
      TRect inner = R;
      // Leaves 2 pixels on each side for the frame: a 16 by 16 button gives the arrow 12 by 12.
      InflateRect(inner, -2, -2);
      DrawArrow(DC, ArrowOfState(Details.State), inner, Rtl::clBtnText, true);
    }
    return;
  }
  // Every element other than teScrollBar is drawn as a tool button from here on.
  const bool pressed = Details.State == TS_PRESSED;
  if (style) {
    QStyle::State state = pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (Details.State == TS_HOT) state |= QStyle::State_MouseOver;
    StyledToolButton(style, DC, R, state);
  } else {
    ClassicToolButton(DC, R, pressed);
  }
}

// Draws one-pixel lines on the sides named in Flags and can report the area left inside them.
// Element, part and state are ignored.
void TThemeServices::DrawThemeEdge(int32_t ThemeMode, HDC DC, TThemedElement, int32_t, int32_t, const TRect& R,
                                   uint32_t Edge, uint32_t Flags, TRect* ContentRect) {
  TBorderSides sides = 0;
  if (Flags & BF_LEFT) sides |= ebsLeft;
  if (Flags & BF_TOP) sides |= ebsTop;
  if (Flags & BF_RIGHT) sides |= ebsRight;
  if (Flags & BF_BOTTOM) sides |= ebsBottom;
  const bool mono = (Flags & BF_MONO) != 0;
  const bool flat = (Flags & BF_FLAT) != 0;
  const bool sunken = (Edge & (BDR_SUNKENOUTER | BDR_SUNKENINNER)) != 0;
  TColor topLeft, bottomRight;
  if (mono || flat) {
    // A flat edge is one line in the frame colour of the look in use.
    TColor frame = Rtl::clBtnShadow;
    if (StyleFor(ThemeMode, DC)) frame = FromQColor(QApplication::palette().color(QPalette::Dark));
    topLeft = bottomRight = frame;
  } else {
    topLeft = sunken ? Rtl::clBtnShadow : Rtl::clBtnHighlight;
    bottomRight = sunken ? Rtl::clBtnHighlight : Rtl::clBtnShadow;
  }
  TRect r = R;
  if (DC && !IsRectEmpty(r)) {
    // Rectangles exclude their right and bottom edges, hence the - 1 for the last row and column.
    // Bottom and right come last, so the top-right and bottom-left corners take their colour.
    if (sides & ebsTop) FillSolidRect(DC, Rect(r.Left, r.Top, r.Right, r.Top + 1), topLeft);
    if (sides & ebsLeft) FillSolidRect(DC, Rect(r.Left, r.Top, r.Left + 1, r.Bottom), topLeft);
    if (sides & ebsBottom) FillSolidRect(DC, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), bottomRight);
    if (sides & ebsRight) FillSolidRect(DC, Rect(r.Right - 1, r.Top, r.Right, r.Bottom), bottomRight);
  }
  // Runs even when nothing was drawn, so a caller can measure without a DC. With all four sides,
  // 0,0,100,20 becomes 1,1,99,19. Without BF_ADJUST, ContentRect is left untouched.
  if ((Flags & BF_ADJUST) && ContentRect) {
    if (sides & ebsLeft) ++r.Left;
    if (sides & ebsTop) ++r.Top;
    if (sides & ebsRight) --r.Right;
    if (sides & ebsBottom) --r.Bottom;
    *ContentRect = r;
  }
}

}  // namespace Themed
