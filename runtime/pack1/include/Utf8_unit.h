#pragma once
// UTF-8 helpers.

namespace Utf8_unit {

// True when the text begins with the three units EF BB BF.
bool IsUTF8SignatureW(const char16_t* text);

}  // namespace Utf8_unit
