#pragma once
// The designer's palette picture of the splitter, an XPM image in memory.
#include <cstdint>
#include <vector>

namespace myElSplit3 {

std::vector<uint8_t> SplitterPaletteBitmap();

}  // namespace myElSplit3
