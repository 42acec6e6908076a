/*
 * Holds a colour in one 32-bit integer, either as red, green and blue bytes or as the number of a
 * system colour, told apart by the top byte. System colours carry no colour of their own: they
 * must be looked up, as Controls::ColorToRGB does, before their bytes mean anything. The named
 * constants are built on these two forms, apart from clNone and clDefault, which are neither.
 */
#pragma once
// Colours: 0x00BBGGRR for a plain colour, 0xFF000000 + n for system colour n.
#include <cstdint>
#include <optional>
#include <string>

namespace Rtl {

using TColor = int32_t;

// SystemColor(15) is 0xFF00000F, which as a signed TColor is -16777201. System colours are
// therefore negative and plain ones are not, which matters when values are compared or printed.
constexpr TColor SystemColor(int32_t n) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(n)); }
constexpr bool IsSystemColor(TColor c) { return (static_cast<uint32_t>(c) & 0xFF000000u) == 0xFF000000u; }

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
// Number 25 is left out here, though the classic colour table in SystemColors.cpp has an entry for
// it.
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

constexpr TColor clBlack = 0x000000;
// Red is the lowest byte, the reverse of the usual web notation: 0x000080 is dark red, and
// 0x800000 below is dark blue.
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
// Same value as clSilver, as clDkGray is the same as clGray; from the number alone the two names
// can't be told apart.
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
// Markers, not colours. Their top bytes are 0x1F and 0x20, so IsSystemColor is false for both, and
// code that draws has to test for them itself.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// "clRed" <-> clRed, for form files.
std::optional<std::string> ColorToIdent(TColor c);
std::optional<TColor> IdentToColor(std::string_view ident);

// Meant for plain colours. Of a system colour this returns the low byte of its number, 15 for
// clBtnFace, and not a red value.
constexpr uint8_t GetRValue(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GetGValue(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
// RGB(255, 128, 0) is 0x0080FF. The top byte stays zero, so the result can't be mistaken for a
// system colour.
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }

}  // namespace Rtl
