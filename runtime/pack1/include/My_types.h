#pragma once
// Tool signatures.
#include <cstdint>

namespace My_types {

// A fixed signed 32-bit signature per tool of the suite.
extern const int32_t CurrentSignature[];
extern const int32_t CurrentSignatureCount;

}  // namespace My_types
