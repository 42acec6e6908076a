#include "rtl/WordCharacters.h"

#include <unicode/uchar.h>

namespace Rtl {

bool IsWordCharacterBeyondAscii(char32_t c) {
  // u_isalnum would leave out letter-like and other numbers (Nl, No) and marks.
  constexpr uint32_t kWord = U_GC_L_MASK | U_GC_N_MASK | U_GC_M_MASK;
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & kWord) != 0;
}

}  // namespace Rtl
