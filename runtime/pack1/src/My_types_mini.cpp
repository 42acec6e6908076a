/*
 * Defines one global byte that starts at zero.
 */
#include "My_types_mini.h"

namespace My_types_mini {

uint8_t current_tool_var = 0;

}  // namespace My_types_mini
