#include "My_types.h"

namespace My_types {

// One signature per tool of the suite; the values never change, since every
// favourites file begins with its tool's.
const int32_t CurrentSignature[] = {
    0x51584330,  // the concordancer
    0x51584C31,  // the word lister
    0x51584B32,  // the keyword finder
    0x51585333,  // the corpus splitter
    0x51585434,  // the text converter
    0x51584635,  // the file viewer
};
const int32_t CurrentSignatureCount = static_cast<int32_t>(sizeof CurrentSignature / sizeof CurrentSignature[0]);

}  // namespace My_types
