#pragma once
// Basic array types shared by the runtime and the packages.
#include <cstdint>
#include <vector>

namespace Basic_types {

// A dynamic array of Int32 that carries its length.
using TArray_of_integer = std::vector<int32_t>;

}  // namespace Basic_types
