#pragma once
// Where the two snap buttons lie on the bar and how a button face is laid
// out (grip dots, arrows). Plain integer geometry, no drawing.
#include <cstdint>
#include <vector>
#include "controls/Types.h"
#include "themed/Drawing.h"

namespace myElSplit3 {

using Controls::TRect;

// Bar size and the properties that decide the buttons.
struct TSnapButtonSettings {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BevelInset = 0;  // see BevelInset()
  bool ShowSnapButton = false;
  bool SnapTopLeft = true;
  bool SnapBottomRight = true;
  bool InvertSnapButtons = false;
};

// 0 without bevels, 2 x BevelWidth with one of them, 4 x BevelWidth with both.
int32_t BevelInset(int32_t bevelInner, int32_t bevelOuter, int32_t bevelWidth);

// Bar coordinates; an all-zero rectangle when the button does not exist.
TRect LeftSnapButtonRect(const TSnapButtonSettings& s);
TRect RightSnapButtonRect(const TSnapButtonSettings& s);

// Arrows point towards the side the bar collapses, or back once it has.
Themed::TArrowDirection SnapArrowDirection(bool horizontalBar, bool leftButton, bool sideSnapped);

// The face of one button inside its frame.
struct TSnapButtonFace {
  TRect DotArea;            // grip dots start at its top-left corner
  int32_t DotStepX = 2;     // 3 themed, 2 classic
  int32_t DotStepY = 2;
  std::vector<TRect> Arrows;  // none or two, both pointing the same way
};

// inner: the button's area inside its frame. barWidth/barHeight: the bar's.
TSnapButtonFace LayoutSnapButtonFace(const TRect& inner, int32_t barWidth, int32_t barHeight, bool themed);

}  // namespace myElSplit3
