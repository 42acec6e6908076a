#pragma once
// A cheap stand-in for the collator when many names are sorted.
#include <cstdint>

namespace Rtl {

// AnsiCompareText's order of names made only of printable ASCII (' ' to '~')
// as one weight (1 to 95) per character, indexed by the character: two such
// names compare weight by weight, a name that begins another coming first.
// Null where the current locale's collation does not order ASCII that way
// (letters that sort together, tailored or ignored characters): there only
// AnsiCompareText gives the order.
const uint8_t* AnsiTextAsciiWeights();

}  // namespace Rtl
