#pragma once
// Drawing routines of the themed controls: arrows, solid rectangles, button
// frames, and theme elements drawn through the widget style.
#include <cstdint>
#include "controls/Graphics.h"

namespace Themed {

using Controls::HDC;
using Controls::TRect;
using Rtl::TColor;

enum TArrowDirection { adLeft, adRight, adUp, adDown };

// A filled arrow glyph pointing in Direction, centred in R.
void DrawArrow(Controls::TCanvas* Canvas, TArrowDirection Direction, const TRect& R, TColor Color, bool Enabled);
void FillSolidRect(HDC DC, const TRect& R, TColor Color);

enum TBorderSide : uint32_t { ebsLeft = 1u << 0, ebsTop = 1u << 1, ebsRight = 1u << 2, ebsBottom = 1u << 3 };
using TBorderSides = uint32_t;
constexpr TBorderSides AllBorderSides = ebsLeft | ebsTop | ebsRight | ebsBottom;

// A two-pixel 3D button frame on the given sides: raised, or sunken when
// Pushed; Focused adds a dark outline; Thin draws a one-pixel frame.
// The face inside the frame is filled with ButtonColor.
void DrawButtonFrame(HDC DC, const TRect& R, bool Focused, bool Pushed, TColor ButtonColor, bool Thin,
                     TBorderSides BorderSides);

// Theme elements; the ordinals are fixed because callers pass them as numbers.
enum TThemedElement {
  teButton = 0,
  teClock = 1,
  teComboBox = 2,
  teEdit = 3,
  teExplorerBar = 4,
  teHeader = 5,
  teListView = 6,
  teMenu = 7,
  tePage = 8,
  teProgress = 9,
  teRebar = 10,
  teScrollBar = 11,
  teSpin = 12,
  teStartPanel = 13,
  teStatus = 14,
  teTab = 15,
  teTaskBand = 16,
  teTaskBar = 17,
  teToolBar = 18,
  teToolTip = 19,
  teTrackBar = 20,
  teTrayNotify = 21,
  teTreeview = 22,
  teWindow = 23,
};

enum TThemedToolBar {
  ttbToolbarDontCare = 0,
  ttbToolbarRoot = 1,
  ttbButtonNormal = 2,
  ttbButtonHot = 3,
  ttbButtonPressed = 4,
  ttbButtonDisabled = 5,
  ttbButtonChecked = 6,
  ttbButtonCheckedHot = 7,
};

struct TThemedElementDetails {
  TThemedElement Element = teButton;
  int32_t Part = 0;
  int32_t State = 0;
};

// Part and state numbers used with the toolbar and scroll-bar elements.
constexpr int32_t TP_BUTTON = 1;
constexpr int32_t TS_NORMAL = 1;
constexpr int32_t TS_HOT = 2;
constexpr int32_t TS_PRESSED = 3;
constexpr int32_t SBP_ARROWBTN = 1;
constexpr int32_t ABS_UPNORMAL = 1;
constexpr int32_t ABS_DOWNNORMAL = 5;
constexpr int32_t ABS_LEFTNORMAL = 9;
constexpr int32_t ABS_RIGHTNORMAL = 13;

// Edge kinds and flags of DrawThemeEdge.
constexpr uint32_t BDR_RAISEDOUTER = 0x0001;
constexpr uint32_t BDR_SUNKENOUTER = 0x0002;
constexpr uint32_t BDR_RAISEDINNER = 0x0004;
constexpr uint32_t BDR_SUNKENINNER = 0x0008;
constexpr uint32_t BF_LEFT = 0x0001;
constexpr uint32_t BF_TOP = 0x0002;
constexpr uint32_t BF_RIGHT = 0x0004;
constexpr uint32_t BF_BOTTOM = 0x0008;
constexpr uint32_t BF_RECT = 0x000F;
constexpr uint32_t BF_SOFT = 0x1000;
constexpr uint32_t BF_ADJUST = 0x2000;
constexpr uint32_t BF_FLAT = 0x4000;
constexpr uint32_t BF_MONO = 0x8000;

// Draws theme elements through the application's widget style. With theme
// mode 0, or without a running application, the classic equivalents are drawn.
class TThemeServices {
public:
  void DrawElement(int32_t ThemeMode, HDC DC, TThemedToolBar Part, const TRect& R, const TRect* ClipRect);
  void DrawElement(int32_t ThemeMode, HDC DC, const TThemedElementDetails& Details, const TRect& R,
                   const TRect* ClipRect);
  // Draws the edge; with BF_ADJUST, ContentRect receives the area inside it.
  void DrawThemeEdge(int32_t ThemeMode, HDC DC, TThemedElement Element, int32_t Part, int32_t State,
                     const TRect& R, uint32_t Edge, uint32_t Flags, TRect* ContentRect);
};

TThemeServices& ThemeServices();

}  // namespace Themed
