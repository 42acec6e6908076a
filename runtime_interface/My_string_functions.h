#pragma once
// String conversions of the shared runtime.
#include <cstdint>
#include "rtl/String.h"

namespace My_string_functions {

// The bytes converted to UTF-16 with the code page (0: Windows-1252).
Rtl::String ConvertedToWideString(uint32_t codePage, const uint8_t* bytes, int64_t count);

}  // namespace My_string_functions
