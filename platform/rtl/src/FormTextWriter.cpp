/*
 * Turns live components into form text that Parse can read back. TWriter walks from the root: for
 * each component it writes a header line, the properties that are readable, writable and stored,
 * then the children, then 'end', all appended to one string. Children come from a process-wide
 * hook or, without one, from the root's own component list. A value it cannot express throws
 * through Refuse, so a caller gets complete text or an exception.
 */
#include <charconv>
#include <cmath>
#include <string>

#include "FormTextSyntax.h"
#include "rtl/Colors.h"
#include "rtl/Published.h"

namespace Rtl {

namespace {

TWriteChildrenHook& WriteChildrenHook() {
  static TWriteChildrenHook hook;
  return hook;
}

// Without a hook the result is flat: the root lists all components it holds and everything else
// lists none. With a hook, its answer is used alone.
std::vector<TComponent*> ChildrenToWrite(const TComponent& c, const TComponent& root) {
  if (WriteChildrenHook()) return WriteChildrenHook()(c, root);
  std::vector<TComponent*> out;
  if (&c == &root)
    for (int32_t i = 0; i < root.ComponentCount(); ++i) out.push_back(root.Components(i));
  return out;
}

// Printable ASCII in quotes ('' for a quote), everything else as #nnn.
String QuotedString(StringView s) {
  if (s.empty()) return u"''";
  String out;
  bool quoted = false;
  // Each change between printable and not writes a quote, closing or opening: a, CR, b gives
  // 'a'#13'b'. Units from 0x7F up become codes, a surrogate pair two of them.
  for (char16_t c : s) {
    bool printable = c >= 0x20 && c < 0x7F;
    if (printable != quoted) {
      out.push_back(u'\'');
      quoted = printable;
    }
    if (!printable) out += u"#" + IntToStr(c);
    else if (c == u'\'') out += u"''";
    else out.push_back(c);
  }
  if (quoted) out.push_back(u'\'');
  return out;
}

// std::to_chars gives the shortest text that reads back as the same double; 1.0 comes out as "1"
// and gets its ".0" here. The value must be finite, since the lexer has no number syntax for
// infinity.
String FloatText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // Keep the value a float when read back.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return S(s);
}

class TWriter {
public:
  explicit TWriter(const TComponent& root) : root_(root) {}

  String Write() {
    WriteObject(root_, 0);
    return std::move(out_);
  }

private:
  [[noreturn]] static void Refuse(const TComponent& c, const String& what) {
    throw Exception(u"Cannot write " + (c.Name().empty() ? c.ClassName() : c.Name()) + u": " + what);
  }

  void Line(int32_t depth, const String& text) {
    out_.append(static_cast<size_t>(depth) * 2, u' ');
    out_ += text;
    out_ += u"\r\n";
  }

  void WriteObject(const TComponent& c, int32_t depth) {
    // The parser's own limit, counted from 0 in the same way, so nesting that is written can be
    // read.
    if (depth > MaxFormNesting) Refuse(c, u"objects nested too deeply");
    // Stops a component that the hook returns twice, and also a cycle of children, which would
    // otherwise recurse until the depth limit.
    for (const TComponent* w : written_)
      if (w == &c) Refuse(c, u"the component is listed twice");
    written_.push_back(&c);
    if (!FormText::IsIdent(c.ClassName())) Refuse(c, u"invalid class name");
    if (!c.Name().empty() && !FormText::IsIdent(c.Name())) Refuse(c, u"invalid component name");
    Line(depth, u"object " + (c.Name().empty() ? c.ClassName() : c.Name() + u": " + c.ClassName()));
    for (const TPropInfo* p : GetPropList(c.ClassName()))
      if (p->Get && p->Set && p->IsStored(c)) WriteProperty(c, *p, depth + 1);  // read-only: never read back
    for (const TComponent* child : ChildrenToWrite(c, root_))
      if (child) WriteObject(*child, depth + 1);
    Line(depth, u"end");
  }

  String EnumName(const TComponent& c, const TPropInfo& p, int64_t ordinal) {
    if (ordinal < 0 || static_cast<uint64_t>(ordinal) >= p.EnumNames.size())
      Refuse(c, u"value " + IntToStr(ordinal) + u" of " + FromUtf8(p.Name) + u" has no name");
    return FromUtf8(p.EnumNames[static_cast<size_t>(ordinal)]);
  }

  // A reference is written as a bare name, so the target must be the root or be owned directly by
  // it, and must have a name.
  String ReferenceName(const TComponent& c, const TPropInfo& p, const TComponent& target) {
    bool reachable = &target == &root_ || target.Owner() == &root_;
    if (!reachable || target.Name().empty())
      Refuse(c, FromUtf8(p.Name) + u" refers to a component that is neither the root nor a named component it owns");
    return target.Name();
  }

  void WriteProperty(const TComponent& c, const TPropInfo& p, int32_t depth) {
    TPropValue v = p.Get(c);
    String name = FromUtf8(p.Name);
    String text;
    switch (p.Kind) {
      case TPropKind::Integer:
        text = IntToStr(std::get<int64_t>(v));
        break;
      case TPropKind::Boolean:
        text = std::get<bool>(v) ? u"True" : u"False";
        break;
      case TPropKind::Float: {
        double d = std::get<double>(v);
        if (!std::isfinite(d)) Refuse(c, name + u" is not a finite number");
        text = FloatText(d);
        break;
      }
      case TPropKind::String:
        text = QuotedString(std::get<String>(v));
        break;
      case TPropKind::Enum:
        text = EnumName(c, p, std::get<int64_t>(v));
        break;
      case TPropKind::Set: {
        // Unsigned, so the shift brings in zeros and the loop ends even with bit 63 set. A value
        // of 5 (binary 101) writes the names at 0 and 2.
        auto bits = static_cast<uint64_t>(std::get<int64_t>(v));
        text = u"[";
        for (int64_t i = 0; bits != 0; ++i, bits >>= 1) {
          if (!(bits & 1)) continue;
          if (text.size() > 1) text += u", ";
          text += EnumName(c, p, i);
        }
        text += u"]";
        break;
      }
      case TPropKind::Color: {
        auto color = static_cast<TColor>(std::get<int64_t>(v));
        auto ident = ColorToIdent(color);
        text = ident ? S(*ident) : IntToStr(color);
        break;
      }
      case TPropKind::Strings: {
        const auto& items = std::get<std::vector<String>>(v);
        if (items.empty()) {
          // The loop below puts ")" on the last item, so an empty list needs its own line.
          Line(depth, name + u".Strings = ()");
          return;
        }
        Line(depth, name + u".Strings = (");
        for (size_t i = 0; i < items.size(); ++i)
          Line(depth + 1, QuotedString(items[i]) + (i + 1 == items.size() ? u")" : u""));
        return;
      }
      case TPropKind::Component: {
        TComponent* target = std::get<TComponent*>(v);
        if (!target) return;  // nil is the reading default
        text = ReferenceName(c, p, *target);
        break;
      }
    }
    Line(depth, name + u" = " + text);
  }

  const TComponent& root_;
  String out_;
  std::vector<const TComponent*> written_;
};

}  // namespace

void SetWriteChildrenHook(TWriteChildrenHook hook) { WriteChildrenHook() = std::move(hook); }

String WriteComponentText(const TComponent& root) { return TWriter(root).Write(); }

void WriteComponentFile(const TComponent& root, const String& fileName) {
  // The whole text is built before fmCreate opens the file, so a refused component leaves an
  // existing file as it was.
  std::string bytes = ToUtf8(WriteComponentText(root));
  TFileStream f(fileName, fmCreate);
  f.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace Rtl
