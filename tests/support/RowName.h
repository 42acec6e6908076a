#pragma once
// Names the cases of a parameterised test after their table rows, so that
// listings and results read as the table does and stay the same from build
// to build. Each row has a `name` field of its own (unique in its table):
//   struct Case { const char* name; ... };
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, testing::Values(Case{"TrailingDot", ...}), QxTest::RowName());
// Words of a name such as "replaced by a file" are joined as ReplacedByAFile,
// the only characters test names may hold being letters, digits and '_'.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace QxTest {

inline std::string TestNameOf(std::string_view words) {
  std::string name;
  bool wordStart = true;
  for (const char c : words) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && (std::isalnum(u) || c == '_')) {
      name += wordStart ? static_cast<char>(std::toupper(u)) : c;
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return name;
}

struct RowName {
  template <class Row>
  std::string operator()(const testing::TestParamInfo<Row>& info) const {
    return TestNameOf(info.param.name);
  }
};

}  // namespace QxTest
