#pragma once
// A cheap stand-in for the collator when many names are sorted.
#include <cstdint>

#include "rtl/String.h"

namespace Rtl {

// AnsiCompareText's order of names made only of printable ASCII (' ' to '~')
// as one weight (1 to 95) per character, indexed by the character: two such
// names compare weight by weight, a name that begins another coming first.
// Null where the current locale's collation does not order ASCII that way
// (letters that sort together, tailored or ignored characters): there only
// AnsiCompareText gives the order.
const uint8_t* AnsiTextAsciiWeights();

// AnsiCompareText's result, told from the weights above where two texts
// first differ at a printable ASCII character in each with weights that
// differ, or where the shorter ends and the longer goes on with one, and by
// the collator where they do not tell it.
int32_t AnsiCompareTextFast(StringView a, StringView b);

}  // namespace Rtl
