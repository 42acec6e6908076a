#pragma once
// Small conversions the iterator tests compare with.
#include <string>
#include <vector>

#include "rtl/String.h"
#include "rtl/StringList.h"

namespace IteratorTest {

inline std::string U8(const Rtl::String& s) { return Rtl::ToUtf8(s); }

inline std::vector<std::string> Names(const Rtl::TStrings& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(U8(list.Get(i)));
  return out;
}

}  // namespace IteratorTest
