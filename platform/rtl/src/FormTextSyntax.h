#pragma once
// The syntax tree of a text form file and its parser (internal to qxrtl).
#include <cstdint>
#include <vector>
#include "rtl/FormFiles.h"

namespace Rtl::FormText {

enum class TValueKind { Integer, Float, String, Ident, Set, List };

struct TValue {
  TValueKind Kind = TValueKind::Integer;
  int32_t Line = 0;
  int64_t Int = 0;
  double Float = 0;
  String Text;                // a string, or an identifier
  std::vector<String> Items;  // set element names, or list strings
};

struct TPropertyNode {
  String Name;  // may be dotted ("Lines.Strings")
  int32_t Line = 0;
  TValue Value;
};

struct TObjectNode {
  bool Inherited = false;  // "inherited": the component already exists
  String Name;             // may be empty
  String ClassName;
  int32_t Line = 0;
  std::vector<TPropertyNode> Properties;
  std::vector<TObjectNode> Children;
};

// Parses one root object; raises EParserError naming the line.
TObjectNode Parse(StringView text);

[[noreturn]] void Fail(int32_t line, const String& what);

// Letters, digits and '_' (and any non-ASCII unit), not starting with a digit.
bool IsIdent(StringView s);

}  // namespace Rtl::FormText
