/*
 * Translates between color values and their identifiers by scanning one constant table, so both
 * directions stay in step when an entry is added or dropped. A value or identifier without an
 * entry gives nullopt, leaving the caller to choose another spelling or report an error.
 */
#include "rtl/Colors.h"

#include <iterator>

namespace Rtl {

namespace {
struct ColorName {
  TColor Color;
  const char* Name;
};
constexpr ColorName kNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
};
}  // namespace

// The scan stops at the first entry with this value, so if two identifiers share a value, the
// earlier one in kNames is the one returned.
std::optional<std::string> ColorToIdent(TColor c) {
  for (const auto& n : kNames)
    if (n.Color == c) return std::string(n.Name);
  return std::nullopt;
}

std::optional<TColor> IdentToColor(std::string_view ident) {
  for (const auto& n : kNames) {
    std::string_view name(n.Name);
    if (name.size() != ident.size()) continue;
    bool same = true;
    // Setting bit 0x20 folds ASCII letters: 'B' (0x42) becomes 'b' (0x62). The digit in names such
    // as cl3DLight already has that bit. Lengths were compared above, so ident[i] stays in range.
    for (size_t i = 0; i < name.size() && same; ++i) same = (name[i] | 0x20) == (ident[i] | 0x20);
    if (same) return n.Color;
  }
  return std::nullopt;
}

}  // namespace Rtl
