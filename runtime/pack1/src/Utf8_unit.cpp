#include "Utf8_unit.h"

namespace Utf8_unit {

// Stops at the first unit that differs, so a shorter NUL-terminated text is
// never read past its end.
bool IsUTF8SignatureW(const char16_t* text) {
  return text && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF;
}

}  // namespace Utf8_unit
