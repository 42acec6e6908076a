#pragma once
// Counting characters in buffers and looking up integers in integer arrays,
// each one tight loop without allocation. Counts bound every scan (a NUL is
// an ordinary character); a negative count behaves like 0. Array values are
// compared as unsigned 32-bit numbers.
#include <cstdint>

#include "Basic_types.h"

namespace bare_assemb2 {

using Basic_types::TArray_of_integer;

// Bytes equal to 13 (CR) among the first count bytes.
int32_t Crh13sInPchar(const char* text, int32_t count);
// Units equal to 13 (CR) among the first count units.
int32_t Crh13sInPWideChar(const char16_t* text, int32_t count);
// Units equal to ch among the first count units.
int32_t WideChrsInPWideChar(const char16_t* text, int32_t count, char16_t ch);

// Index of the last element equal to value, or -1. When allBelowLength is
// set the caller promises every element is below the array's length, so a
// value not below it (unsigned) gives -1 at once.
int32_t PositionInArrayOfInteger(const TArray_of_integer& values, int32_t value, bool allBelowLength);
// Index of the last element of an ascending array equal to value, or -1.
// beyondEnd receives whether value is greater than the last element; an
// empty array leaves it untouched.
int32_t PositionInAscendingArrayOfInteger(const TArray_of_integer& values, int32_t value, bool& beyondEnd);
// Index of the first of the first count elements greater than value; 0 when
// none is (or count is 0). The count is trusted: pass the length or less.
int32_t ScanForIntBigger(int32_t value, const TArray_of_integer& values, int32_t count);

}  // namespace bare_assemb2
