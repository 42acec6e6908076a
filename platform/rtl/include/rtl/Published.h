#pragma once
// Published properties and the class registry behind form streaming and the
// designer's palette.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>
#include "rtl/Component.h"
#include "rtl/String.h"
#include "rtl/StringList.h"

namespace Rtl {

// GCC 12 takes the scoped enumerator String for a shadow of the type String,
// though it is reached only as TPropKind::String.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class TPropKind {
  Integer,    // int64 value
  Boolean,    // bool
  Float,      // double
  String,     // String
  Enum,       // int64 ordinal; EnumNames give the identifiers
  Set,        // int64 bit mask; bit i is EnumNames[i]
  Color,      // int64 (TColor); written as a colour name when it has one
  Strings,    // std::vector<String>
  Component,  // TComponent* (written by name, resolved after reading)
};
#pragma GCC diagnostic pop

using TPropValue = std::variant<int64_t, bool, double, String, std::vector<String>, TComponent*>;

struct TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::Integer;
  std::vector<std::string> EnumNames;
  std::function<TPropValue(const TComponent&)> Get;
  std::function<void(TComponent&, const TPropValue&)> Set;
  // No default: the property is always stored (unless Stored says no).
  std::optional<TPropValue> Default;
  // Decides storing when present (a stored-test).
  std::function<bool(const TComponent&)> Stored;

  bool IsStored(const TComponent& c) const;
};

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

struct TClassInfo {
  String ClassName;
  String ParentClassName;
  TComponentFactory Create;
  std::vector<TPropInfo> Properties;  // own properties in declared order
  // Palette bitmap: a PNG or XPM image in memory (may be empty).
  std::vector<uint8_t> PaletteBitmap;
};

// Registers a class with its own published properties. The full list of a
// class is its parent's properties followed by its own. A name registered
// already keeps its first description. Components register through
// RegisterComponentClass below.
void RegisterClass(TClassInfo info);
// Every registered class name, in registration order.
std::vector<String> RegisteredClassNames();
const TClassInfo* FindClassInfo(StringView className);
// Parent properties first, then the class's own, each in declared order.
std::vector<const TPropInfo*> GetPropList(StringView className);
const TPropInfo* FindPropInfo(StringView className, std::string_view propName);

// The designer's palette.
void RegisterComponents(const String& page, const std::vector<String>& classNames);
struct TPaletteEntry {
  String Page;
  String ClassName;
};
std::vector<TPaletteEntry> PaletteEntries();
std::optional<String> PalettePageOf(StringView className);

// Builds property descriptions. Getters and setters are member functions or
// callables taking the component (and the value).
template <class C>
class TPropertyBuilder {
public:
  explicit TPropertyBuilder(std::vector<TPropInfo>& out) : out_(out) {}

  template <class T, class G, class S>
  TPropertyBuilder& Int(const char* name, G getter, S setter, std::optional<T> def) {
    return Ordinal<T>(name, TPropKind::Integer, {}, getter, setter, def);
  }
  template <class G, class S>
  TPropertyBuilder& Bool(const char* name, G getter, S setter, std::optional<bool> def) {
    return Plain<bool>(name, TPropKind::Boolean, getter, setter, def);
  }
  template <class G, class S>
  TPropertyBuilder& Float(const char* name, G getter, S setter, std::optional<double> def) {
    return Plain<double>(name, TPropKind::Float, getter, setter, def);
  }
  template <class G, class S>
  TPropertyBuilder& Str(const char* name, G getter, S setter, std::optional<String> def) {
    return Plain<String>(name, TPropKind::String, getter, setter, std::move(def));
  }
  // A character, stored as a one-character string; an empty string read
  // from a form leaves the character as it is.
  template <class G, class S>
  TPropertyBuilder& Char(const char* name, G getter, S setter, std::optional<char16_t> def) {
    TPropInfo p = Make(name, TPropKind::String);
    p.Get = [getter](const TComponent& c) { return TPropValue(String(1, static_cast<char16_t>(Read(getter, c)))); };
    p.Set = [setter](TComponent& c, const TPropValue& v) {
      const String& s = std::get<String>(v);
      if (!s.empty()) Write(setter, c, s.front());
    };
    if (def) p.Default = TPropValue(String(1, *def));
    return Push(std::move(p));
  }
  template <class E, class G, class S>
  TPropertyBuilder& Enum(const char* name, std::vector<std::string> names, G getter, S setter, std::optional<E> def) {
    return Ordinal<E>(name, TPropKind::Enum, std::move(names), getter, setter, def);
  }
  // A bit mask; bit i is names[i].
  template <class T, class G, class S>
  TPropertyBuilder& Set(const char* name, std::vector<std::string> names, G getter, S setter, std::optional<T> def) {
    return Ordinal<T>(name, TPropKind::Set, std::move(names), getter, setter, def);
  }
  template <class G, class S>
  TPropertyBuilder& Color(const char* name, G getter, S setter, std::optional<int32_t> def) {
    return Ordinal<int32_t>(name, TPropKind::Color, {}, getter, setter, def);
  }
  // getter returns std::vector<String> or a TStrings; setter takes a
  // std::vector<String>.
  template <class G, class S>
  TPropertyBuilder& Strings(const char* name, G getter, S setter) {
    TPropInfo p = Make(name, TPropKind::Strings);
    p.Get = [getter](const TComponent& c) { return TPropValue(LinesOf(Read(getter, c))); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { Write(setter, c, std::get<std::vector<String>>(v)); };
    p.Default = TPropValue(std::vector<String>{});
    return Push(std::move(p));
  }
  // getter returns a pointer to a TComponent subclass; setter takes one.
  template <class T, class G, class S>
  TPropertyBuilder& Ref(const char* name, G getter, S setter) {
    TPropInfo p = Make(name, TPropKind::Component);
    p.Get = [getter](const TComponent& c) { return TPropValue(static_cast<TComponent*>(Read(getter, c))); };
    p.Set = [setter](TComponent& c, const TPropValue& v) {
      Write(setter, c, dynamic_cast<T*>(std::get<TComponent*>(v)));
    };
    p.Default = TPropValue(static_cast<TComponent*>(nullptr));
    return Push(std::move(p));
  }
  // A property the designer shows but that cannot be set, so a form never
  // stores it. Its kind follows the getter's type: bool, an integer, a
  // String, or a list of strings.
  template <class G>
  TPropertyBuilder& ReadOnly(const char* name, G getter) {
    using R = std::remove_cvref_t<decltype(Read(getter, std::declval<const TComponent&>()))>;
    TPropInfo p = Make(name, KindOf<R>());
    p.Get = [getter](const TComponent& c) {
      if constexpr (std::is_same_v<R, bool> || std::is_same_v<R, String>) return TPropValue(Read(getter, c));
      else if constexpr (std::is_integral_v<R>) return TPropValue(static_cast<int64_t>(Read(getter, c)));
      else return TPropValue(LinesOf(Read(getter, c)));
    };
    p.Stored = [](const TComponent&) { return false; };
    return Push(std::move(p));
  }
  // Sets the stored-test of the property added last.
  TPropertyBuilder& StoredIf(std::function<bool(const C&)> test) {
    out_.back().Stored = [test](const TComponent& c) { return test(static_cast<const C&>(c)); };
    return *this;
  }

private:
  // Kinds held as an int64 and set as T.
  template <class T, class G, class S>
  TPropertyBuilder& Ordinal(const char* name, TPropKind kind, std::vector<std::string> names, G getter, S setter,
                            std::optional<T> def) {
    TPropInfo p = Make(name, kind);
    p.EnumNames = std::move(names);
    p.Get = [getter](const TComponent& c) { return TPropValue(static_cast<int64_t>(Read(getter, c))); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { Write(setter, c, static_cast<T>(std::get<int64_t>(v))); };
    if (def) p.Default = TPropValue(static_cast<int64_t>(*def));
    return Push(std::move(p));
  }
  // Kinds held as V itself.
  template <class V, class G, class S>
  TPropertyBuilder& Plain(const char* name, TPropKind kind, G getter, S setter, std::optional<V> def) {
    TPropInfo p = Make(name, kind);
    p.Get = [getter](const TComponent& c) { return TPropValue(V(Read(getter, c))); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { Write(setter, c, std::get<V>(v)); };
    if (def) p.Default = TPropValue(std::move(*def));
    return Push(std::move(p));
  }
  template <class G>
  static decltype(auto) Read(const G& getter, const TComponent& c) {
    return std::invoke(getter, static_cast<const C&>(c));
  }
  template <class S, class V>
  static void Write(const S& setter, TComponent& c, V&& value) {
    std::invoke(setter, static_cast<C&>(c), std::forward<V>(value));
  }
  static std::vector<String> LinesOf(const std::vector<String>& lines) { return lines; }
  static std::vector<String> LinesOf(const TStrings& lines) {
    std::vector<String> out;
    out.reserve(static_cast<size_t>(lines.Count()));
    for (int32_t i = 0; i < lines.Count(); ++i) out.push_back(lines.Get(i));
    return out;
  }
  template <class R>
  static constexpr TPropKind KindOf() {
    if constexpr (std::is_same_v<R, bool>) return TPropKind::Boolean;
    else if constexpr (std::is_integral_v<R>) return TPropKind::Integer;
    else if constexpr (std::is_same_v<R, String>) return TPropKind::String;
    else {
      static_assert(std::is_same_v<R, std::vector<String>> || std::is_base_of_v<TStrings, R>,
                    "a read-only property is a bool, an integer, a String or a list of strings");
      return TPropKind::Strings;
    }
  }
  static TPropInfo Make(const char* name, TPropKind kind) {
    TPropInfo p;
    p.Name = name;
    p.Kind = kind;
    return p;
  }
  TPropertyBuilder& Push(TPropInfo p) {
    out_.push_back(std::move(p));
    return *this;
  }
  std::vector<TPropInfo>& out_;
};

// How a component class is offered to form files and the designer.
struct TComponentClass {
  String Name{};
  String Parent{};                  // empty for a root class
  String PalettePage{};             // empty: not on the palette
  std::string_view PaletteImage{};  // an XPM image; empty: none
  bool Abstract = false;            // a base class that form files never create
};

// Registers a component class with its own published properties, declared
// in designer order by `declare(TPropertyBuilder<T>&)`, and puts it on its
// palette page. Registering a name again changes nothing, so that
// descriptions handed out earlier stay valid.
template <class T, class Declare>
void RegisterComponentClass(const TComponentClass& cls, Declare&& declare) {
  if (FindClassInfo(cls.Name)) return;
  TClassInfo info;
  info.ClassName = cls.Name;
  info.ParentClassName = cls.Parent;
  if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*>)
    if (!cls.Abstract) info.Create = [](TComponent* owner) -> TComponent* { return new T(owner); };
  info.PaletteBitmap.assign(cls.PaletteImage.begin(), cls.PaletteImage.end());
  TPropertyBuilder<T> builder(info.Properties);
  std::forward<Declare>(declare)(builder);
  RegisterClass(std::move(info));
  if (!cls.PalettePage.empty()) RegisterComponents(cls.PalettePage, {cls.Name});
}

// A class that publishes nothing of its own.
template <class T>
void RegisterComponentClass(const TComponentClass& cls) {
  RegisterComponentClass<T>(cls, [](TPropertyBuilder<T>&) {});
}

}  // namespace Rtl
