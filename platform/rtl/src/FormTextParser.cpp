/*
 * Turns form text into a tree of TObjectNode by recursive descent with one token of lookahead.
 * TLexer cuts the text into tokens on demand and counts lines; TParser keeps the current token in
 * tok_, and its parsing routines leave tok_ on the first token they did not use. The tree holds
 * names and values as written, with no knowledge of classes or properties. Errors throw through
 * Fail, so a caller gets a whole tree or none.
 */
#include <charconv>
#include <string>

#include "FormTextSyntax.h"

namespace Rtl::FormText {

void Fail(int32_t line, const String& what) {
  throw EParserError(u"Line " + IntToStr(line) + u": " + what, line);
}

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
// The caller must have checked IsHexDigit. Setting bit 0x20 turns capitals into small letters: 'B'
// (0x42) becomes 'b' (0x62), which gives 1 + 10 = 11.
int HexValue(char16_t c) { return IsDigit(c) ? c - u'0' : ((c | 0x20) - u'a' + 10); }
// Accepting units from 0x80 up lets both halves of a surrogate pair through, so names may hold
// characters beyond 0xFFFF.
bool IsIdentStart(char16_t c) { return IsAsciiLetter(c) || c == u'_' || c >= 0x80; }
bool IsIdentPart(char16_t c) { return IsIdentStart(c) || IsDigit(c); }

enum class TTok { EndOfText, Ident, Integer, Float, String, Symbol };

// Kind decides which of the value fields means something; the others keep their defaults.
struct TToken {
  TTok Kind = TTok::EndOfText;
  int32_t Line = 1;
  String Text;  // identifier or string value
  int64_t Int = 0;
  double Float = 0;
  char16_t Symbol = 0;
};

class TLexer {
public:
  explicit TLexer(StringView text) : s_(text) {}

  TToken Next() {
    // Must come first: it drops U+FEFF, which IsIdentStart would otherwise take as the start of a
    // name.
    SkipSpace();
    TToken t;
    t.Line = line_;
    if (p_ >= s_.size()) return t;
    char16_t c = s_[p_];
    if (IsIdentStart(c)) {
      t.Kind = TTok::Ident;
      t.Text = ReadIdent();
    } else if (IsDigit(c) || c == u'$' ||
               (c == u'-' && p_ + 1 < s_.size() && (IsDigit(s_[p_ + 1]) || s_[p_ + 1] == u'$'))) {
      // A minus sign gets here only with a digit or '$' after it; on its own it is an invalid
      // character.
      ReadNumber(t);
    } else if (c == u'\'' || c == u'#') {
      t.Kind = TTok::String;
      t.Text = ReadString();
    } else if (String(u"=:[](),+{}<>").find(c) != String::npos) {
      t.Kind = TTok::Symbol;
      t.Symbol = c;
      ++p_;
    } else {
      Fail(line_, u"Invalid character #" + IntToStr(c));
    }
    return t;
  }

private:
  void SkipSpace() {
    while (p_ < s_.size()) {
      char16_t c = s_[p_];
      // CR LF counts as one line break, and so does a lone CR or a lone LF.
      if (c == u'\r') {
        ++line_;
        ++p_;
        if (p_ < s_.size() && s_[p_] == u'\n') ++p_;
      } else if (c == u'\n') {
        ++line_;
        ++p_;
      } else if (c == u' ' || c == u'\t' || c == u'\f' || c == u'\v' || c == 0xFEFF) {
        ++p_;
      } else {
        break;
      }
    }
  }

  // One identifier, with dotted parts joined: "Font.Style".
  String ReadIdent() {
    size_t start = p_;
    for (;;) {
      while (p_ < s_.size() && IsIdentPart(s_[p_])) ++p_;
      // The dot is taken only when a name follows. "Font.Style" is one token, while "Font.1" stops
      // before the dot, which Next then refuses.
      if (p_ + 1 < s_.size() && s_[p_] == u'.' && IsIdentStart(s_[p_ + 1])) {
        ++p_;
        continue;
      }
      break;
    }
    return String(s_.substr(start, p_ - start));
  }

  // Next has made sure that a digit or '$' stands at p_, or right after the minus sign, so the
  // first reads need no bounds check.
  void ReadNumber(TToken& t) {
    bool negative = false;
    if (s_[p_] == u'-') {
      negative = true;
      ++p_;
    }
    if (s_[p_] == u'$') {
      ++p_;
      // Unsigned, so that shifting and negating wrap in a defined way: -$1 is 0 - 1, all bits set,
      // which is stored as -1.
      uint64_t v = 0;
      size_t digits = 0;
      while (p_ < s_.size() && IsHexDigit(s_[p_])) {
        // Sixteen digits fill 64 bits. Leading zeros count towards the limit.
        if (++digits > 16) Fail(line_, u"Integer out of range");
        v = (v << 4) | static_cast<uint64_t>(HexValue(s_[p_++]));
      }
      if (digits == 0) Fail(line_, u"Invalid hexadecimal number");
      t.Kind = TTok::Integer;
      // Two's complement, as hex literals of colours and masks are meant.
      t.Int = static_cast<int64_t>(negative ? (0 - v) : v);
      EndOfNumber();
      return;
    }
    // The sign goes into the text instead of being applied afterwards, because the lowest int64_t,
    // -9223372036854775808, has no positive counterpart to negate.
    std::string digits = negative ? "-" : "";
    bool isFloat = false;
    auto takeDigits = [&] {
      size_t n = 0;
      while (p_ < s_.size() && IsDigit(s_[p_])) {
        digits.push_back(static_cast<char>(s_[p_++]));
        ++n;
      }
      return n;
    };
    takeDigits();
    // "1." stops after the 1, and EndOfNumber then refuses the dot.
    if (p_ + 1 < s_.size() && s_[p_] == u'.' && IsDigit(s_[p_ + 1])) {
      isFloat = true;
      digits.push_back('.');
      ++p_;
      takeDigits();
    }
    // An exponent alone makes a float, so 1e3 is 1000.0 and not an integer.
    if (p_ < s_.size() && (s_[p_] == u'e' || s_[p_] == u'E')) {
      isFloat = true;
      digits.push_back('e');
      ++p_;
      if (p_ < s_.size() && (s_[p_] == u'+' || s_[p_] == u'-')) digits.push_back(static_cast<char>(s_[p_++]));
      if (takeDigits() == 0) Fail(line_, u"Invalid number");
    }
    const char* b = digits.data();
    const char* e = b + digits.size();
    if (isFloat) {
      t.Kind = TTok::Float;
      // from_chars ignores the locale, so the decimal separator is a dot everywhere. A value such
      // as 1e999 is out of range and fails.
      auto r = std::from_chars(b, e, t.Float);
      if (r.ec != std::errc() || r.ptr != e) Fail(line_, u"Invalid floating point number");
    } else {
      t.Kind = TTok::Integer;
      auto r = std::from_chars(b, e, t.Int);
      if (r.ec == std::errc::result_out_of_range) Fail(line_, u"Integer out of range");
      if (r.ec != std::errc() || r.ptr != e) Fail(line_, u"Invalid number");
    }
    EndOfNumber();
  }

  // "12abc" is one bad token, not a number and a name.
  void EndOfNumber() {
    if (p_ < s_.size() && (IsIdentPart(s_[p_]) || s_[p_] == u'.')) Fail(line_, u"Invalid number");
  }

  // Quoted parts ('it''s') and character codes (#13, #$0D), adjacent.
  String ReadString() {
    // 'a'#13'b' gives three units: a, a carriage return and b. A space between the parts ends the
    // token, and the parser then needs a '+' to join them.
    String out;
    while (p_ < s_.size()) {
      if (s_[p_] == u'\'') {
        ++p_;
        for (;;) {
          // Only SkipSpace advances line_, so a string that ran across a line break would make
          // later line numbers wrong.
          if (p_ >= s_.size() || s_[p_] == u'\r' || s_[p_] == u'\n') Fail(line_, u"Unterminated string");
          char16_t c = s_[p_++];
          if (c == u'\'') {
            if (p_ < s_.size() && s_[p_] == u'\'') {
              out.push_back(u'\'');
              ++p_;
              continue;
            }
            break;
          }
          out.push_back(c);
        }
      } else if (s_[p_] == u'#') {
        ++p_;
        AppendCharCode(out);
      } else {
        break;
      }
    }
    return out;
  }

  void AppendCharCode(String& out) {
    bool hex = p_ < s_.size() && s_[p_] == u'$';
    if (hex) ++p_;
    uint32_t v = 0;
    size_t digits = 0;
    while (p_ < s_.size() && (hex ? IsHexDigit(s_[p_]) : IsDigit(s_[p_]))) {
      v = v * (hex ? 16 : 10) + static_cast<uint32_t>(hex ? HexValue(s_[p_]) : s_[p_] - u'0');
      ++p_;
      // Testing v after each digit keeps the next multiplication within 32 bits. The digit limit
      // stops long runs of leading zeros.
      if (++digits > 8 || v > 0x10FFFF) Fail(line_, u"Invalid character code");
    }
    if (digits == 0) Fail(line_, u"Invalid character code");
    // Units above 0xFFFF become a surrogate pair. For #$1F600, v is 0xF600 after the subtraction,
    // which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (v > 0xFFFF) {
      v -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(v));
    }
  }

  StringView s_;
  size_t p_ = 0;
  int32_t line_ = 1;
};

class TParser {
public:
  // Loads the first token, since the parsing methods expect tok_ to be filled.
  explicit TParser(StringView text) : lex_(text) { Advance(); }

  TObjectNode ParseRoot() {
    TObjectNode root = ParseObject(0);
    if (tok_.Kind != TTok::EndOfText) Fail(tok_.Line, u"End of file expected");
    return root;
  }

private:
  void Advance() { tok_ = lex_.Next(); }

  bool IsSymbol(char16_t c) const { return tok_.Kind == TTok::Symbol && tok_.Symbol == c; }
  bool IsKeyword(const char16_t* word) const { return tok_.Kind == TTok::Ident && SameText(tok_.Text, word); }
  // "inline" opens an object like "object" does; only "inherited" sets the Inherited flag.
  bool IsObjectStart() const { return IsKeyword(u"object") || IsKeyword(u"inherited") || IsKeyword(u"inline"); }

  void ExpectSymbol(char16_t c) {
    if (!IsSymbol(c)) Fail(tok_.Line, u"'" + String(1, c) + u"' expected");
    Advance();
  }
  String ExpectIdent(const char16_t* what) {
    if (tok_.Kind != TTok::Ident) Fail(tok_.Line, String(what) + u" expected");
    String s = tok_.Text;
    Advance();
    return s;
  }

  TObjectNode ParseObject(int32_t depth) {
    if (!IsObjectStart()) Fail(tok_.Line, u"'object' expected");
    // Nested objects recurse, so this limit bounds the stack depth. The root has depth 0, which
    // allows MaxFormNesting levels below it.
    if (depth > MaxFormNesting) Fail(tok_.Line, u"Objects nested too deeply");
    TObjectNode node;
    node.Line = tok_.Line;
    node.Inherited = IsKeyword(u"inherited");
    Advance();
    // Whether this is a name or a class is known only at the next token: "object A: TB" has both,
    // "object TB" just a class.
    String first = ExpectIdent(u"Object name or class name");
    if (IsSymbol(u':')) {
      Advance();
      node.Name = std::move(first);
      node.ClassName = ExpectIdent(u"Class name");
    } else {
      node.ClassName = std::move(first);
    }
    // The lexer joins dotted parts into one token, so "A.B" gets this far and is refused here.
    if (!IsIdent(node.ClassName) || !(node.Name.empty() || IsIdent(node.Name)))
      Fail(node.Line, u"Invalid object name or class name");
    if (IsSymbol(u'[')) {  // the creation order of inherited objects; not needed here
      Advance();
      if (tok_.Kind != TTok::Integer) Fail(tok_.Line, u"Integer expected");
      Advance();
      ExpectSymbol(u']');
    }
    for (;;) {
      if (tok_.Kind == TTok::EndOfText)
        Fail(tok_.Line, u"'end' expected for the object begun on line " + IntToStr(node.Line));
      // Keywords are Ident tokens too, so they must be tested before the property name. A property
      // cannot be called "end" or "object".
      if (IsKeyword(u"end")) {
        Advance();
        return node;
      }
      if (IsObjectStart()) {
        node.Children.push_back(ParseObject(depth + 1));
        continue;
      }
      if (tok_.Kind != TTok::Ident) Fail(tok_.Line, u"Property name expected");
      TPropertyNode prop;
      prop.Line = tok_.Line;
      prop.Name = tok_.Text;
      Advance();
      ExpectSymbol(u'=');
      prop.Value = ParseValue();
      node.Properties.push_back(std::move(prop));
    }
  }

  // Expects tok_ to be a string. 'ab' + 'cd' gives abcd, and the parts may stand on different
  // lines.
  String ParseStringExpression() {
    String s = tok_.Text;
    Advance();
    while (IsSymbol(u'+')) {
      Advance();
      if (tok_.Kind != TTok::String) Fail(tok_.Line, u"String expected after '+'");
      s += tok_.Text;
      Advance();
    }
    return s;
  }

  TValue ParseValue() {
    TValue v;
    v.Line = tok_.Line;
    switch (tok_.Kind) {
      case TTok::Integer:
        v.Kind = TValueKind::Integer;
        v.Int = tok_.Int;
        Advance();
        return v;
      case TTok::Float:
        v.Kind = TValueKind::Float;
        v.Float = tok_.Float;
        Advance();
        return v;
      case TTok::String:
        v.Kind = TValueKind::String;
        v.Text = ParseStringExpression();
        return v;
      case TTok::Ident:
        // Without this test a missing value would swallow the "end" as an identifier, and the
        // error would show up far from its cause.
        if (IsKeyword(u"end") || IsObjectStart()) Fail(tok_.Line, u"Property value expected");
        v.Kind = TValueKind::Ident;
        v.Text = tok_.Text;
        Advance();
        return v;
      case TTok::EndOfText:
        Fail(tok_.Line, u"Property value expected");
      case TTok::Symbol:
        break;
    }
    if (IsSymbol(u'[')) {
      v.Kind = TValueKind::Set;
      Advance();
      // [] is an empty set. A comma must be followed by another element, so [a,] fails.
      if (!IsSymbol(u']')) {
        for (;;) {
          v.Items.push_back(ExpectIdent(u"Set element"));
          if (IsSymbol(u']')) break;
          ExpectSymbol(u',');
        }
      }
      Advance();
      return v;
    }
    if (IsSymbol(u'(')) {
      v.Kind = TValueKind::List;
      Advance();
      // Items are separated by white space alone: ('a' 'b' + 'c') holds two, a and bc. At the end
      // of the text the token is not a string, so the loop fails instead of running on.
      while (!IsSymbol(u')')) {
        if (tok_.Kind != TTok::String) Fail(tok_.Line, u"String or ')' expected");
        v.Items.push_back(ParseStringExpression());
      }
      Advance();
      return v;
    }
    if (IsSymbol(u'{')) Fail(tok_.Line, u"Binary property data is not supported");
    if (IsSymbol(u'<')) Fail(tok_.Line, u"Collection properties are not supported");
    Fail(tok_.Line, u"Property value expected");
  }

  TLexer lex_;
  TToken tok_;
};

}  // namespace

// A dot is not an identifier part, so dotted names give false.
bool IsIdent(StringView s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  for (char16_t c : s)
    if (!IsIdentPart(c)) return false;
  return true;
}

TObjectNode Parse(StringView text) { return TParser(text).ParseRoot(); }

}  // namespace Rtl::FormText
