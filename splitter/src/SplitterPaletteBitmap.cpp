/*
 * Hands the splitter's palette picture to its caller as the raw characters of an XPM file, without
 * decoding any pixels. The picture is one constant string joined from adjacent literals, and its
 * header line promises 24 columns, 24 rows, 5 colours and 1 character per pixel, so an edited row
 * must keep its 24 characters.
 */
#include "SplitterPaletteBitmap.h"

#include <string_view>

namespace myElSplit3 {

namespace {

// 24 x 24: two panes with a vertical bar between them carrying two snap
// buttons with their arrows.
constexpr std::string_view kXpm =
    "/* XPM */\n"
    "static const char *TMYELBUTTONEDSPLITTER[] = {\n"
    "\"24 24 5 1\",\n"
    "\"  c None\",\n"
    "\". c #808080\",\n"
    "\"o c #FFFFFF\",\n"
    "\"x c #C0C0C0\",\n"
    "\"a c #000080\",\n"
    "\"                        \",\n"
    "\" .........   .......... \",\n"
    "\" .ooooooo.   .oooooooo. \",\n"
    "\" .ooooooo.   .oooooooo. \",\n"
    "\" .ooooooo.   .oooooooo. \",\n"
    "\" .ooooooo.xxx.oooooooo. \",\n"
    "\" .ooooooo.x.x.oooooooo. \",\n"
    "\" .ooooooo.xax.oooooooo. \",\n"
    "\" .ooooooo.aax.oooooooo. \",\n"
    "\" .ooooooo.xax.oooooooo. \",\n"
    "\" .ooooooo.x.x.oooooooo. \",\n"
    "\" .ooooooo.xxx.oooooooo. \",\n"
    "\" .ooooooo.xxx.oooooooo. \",\n"
    "\" .ooooooo.x.x.oooooooo. \",\n"
    "\" .ooooooo.xax.oooooooo. \",\n"
    "\" .ooooooo.xaa.oooooooo. \",\n"
    "\" .ooooooo.xax.oooooooo. \",\n"
    "\" .ooooooo.x.x.oooooooo. \",\n"
    "\" .ooooooo.xxx.oooooooo. \",\n"
    "\" .ooooooo.   .oooooooo. \",\n"
    "\" .ooooooo.   .oooooooo. \",\n"
    "\" .ooooooo.   .oooooooo. \",\n"
    "\" .........   .......... \",\n"
    "\"                        \"};\n";

}  // namespace

// Each call returns a fresh copy, without a terminating zero because the string_view's length
// stops before it.
std::vector<uint8_t> SplitterPaletteBitmap() { return std::vector<uint8_t>(kXpm.begin(), kXpm.end()); }

}  // namespace myElSplit3
