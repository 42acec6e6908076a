#pragma once
// The running tool.
#include <cstdint>

namespace My_types_mini {

// Index of the running tool in My_types::CurrentSignature; the host sets it.
extern uint8_t current_tool_var;

}  // namespace My_types_mini
