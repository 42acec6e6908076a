#pragma once
// Published properties and the class registry behind form streaming and the
// designer's palette.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>
#include "rtl/Component.h"
#include "rtl/String.h"

namespace Rtl {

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
// class is its parent's properties followed by its own.
void RegisterClass(TClassInfo info);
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

// Builds property descriptions from member functions.
template <class C>
class TPropertyBuilder {
public:
  explicit TPropertyBuilder(std::vector<TPropInfo>& out) : out_(out) {}

  template <class T, class G, class S>
  TPropertyBuilder& Int(const char* name, G getter, S setter, std::optional<T> def) {
    TPropInfo p = Make(name, TPropKind::Integer);
    p.Get = [getter](const TComponent& c) { return TPropValue(static_cast<int64_t>((static_cast<const C&>(c).*getter)())); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { (static_cast<C&>(c).*setter)(static_cast<T>(std::get<int64_t>(v))); };
    if (def) p.Default = TPropValue(static_cast<int64_t>(*def));
    return Push(std::move(p));
  }
  template <class G, class S>
  TPropertyBuilder& Bool(const char* name, G getter, S setter, std::optional<bool> def) {
    TPropInfo p = Make(name, TPropKind::Boolean);
    p.Get = [getter](const TComponent& c) { return TPropValue((static_cast<const C&>(c).*getter)()); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { (static_cast<C&>(c).*setter)(std::get<bool>(v)); };
    if (def) p.Default = TPropValue(*def);
    return Push(std::move(p));
  }
  template <class G, class S>
  TPropertyBuilder& Float(const char* name, G getter, S setter, std::optional<double> def) {
    TPropInfo p = Make(name, TPropKind::Float);
    p.Get = [getter](const TComponent& c) { return TPropValue(static_cast<double>((static_cast<const C&>(c).*getter)())); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { (static_cast<C&>(c).*setter)(std::get<double>(v)); };
    if (def) p.Default = TPropValue(*def);
    return Push(std::move(p));
  }
  template <class G, class S>
  TPropertyBuilder& Str(const char* name, G getter, S setter, std::optional<String> def) {
    TPropInfo p = Make(name, TPropKind::String);
    p.Get = [getter](const TComponent& c) { return TPropValue(String((static_cast<const C&>(c).*getter)())); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { (static_cast<C&>(c).*setter)(std::get<String>(v)); };
    if (def) p.Default = TPropValue(*def);
    return Push(std::move(p));
  }
  template <class E, class G, class S>
  TPropertyBuilder& Enum(const char* name, std::vector<std::string> names, G getter, S setter, std::optional<E> def) {
    TPropInfo p = Make(name, TPropKind::Enum);
    p.EnumNames = std::move(names);
    p.Get = [getter](const TComponent& c) { return TPropValue(static_cast<int64_t>((static_cast<const C&>(c).*getter)())); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { (static_cast<C&>(c).*setter)(static_cast<E>(std::get<int64_t>(v))); };
    if (def) p.Default = TPropValue(static_cast<int64_t>(*def));
    return Push(std::move(p));
  }
  template <class T, class G, class S>
  TPropertyBuilder& Set(const char* name, std::vector<std::string> names, G getter, S setter, std::optional<T> def) {
    TPropInfo p = Make(name, TPropKind::Set);
    p.EnumNames = std::move(names);
    p.Get = [getter](const TComponent& c) { return TPropValue(static_cast<int64_t>((static_cast<const C&>(c).*getter)())); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { (static_cast<C&>(c).*setter)(static_cast<T>(std::get<int64_t>(v))); };
    if (def) p.Default = TPropValue(static_cast<int64_t>(*def));
    return Push(std::move(p));
  }
  template <class G, class S>
  TPropertyBuilder& Color(const char* name, G getter, S setter, std::optional<int32_t> def) {
    TPropInfo p = Make(name, TPropKind::Color);
    p.Get = [getter](const TComponent& c) { return TPropValue(static_cast<int64_t>((static_cast<const C&>(c).*getter)())); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { (static_cast<C&>(c).*setter)(static_cast<int32_t>(std::get<int64_t>(v))); };
    if (def) p.Default = TPropValue(static_cast<int64_t>(*def));
    return Push(std::move(p));
  }
  // getter returns std::vector<String>; setter takes one.
  template <class G, class S>
  TPropertyBuilder& Strings(const char* name, G getter, S setter) {
    TPropInfo p = Make(name, TPropKind::Strings);
    p.Get = [getter](const TComponent& c) { return TPropValue((static_cast<const C&>(c).*getter)()); };
    p.Set = [setter](TComponent& c, const TPropValue& v) { (static_cast<C&>(c).*setter)(std::get<std::vector<String>>(v)); };
    p.Default = TPropValue(std::vector<String>{});
    return Push(std::move(p));
  }
  // getter returns a pointer to a TComponent subclass; setter takes one.
  template <class T, class G, class S>
  TPropertyBuilder& Ref(const char* name, G getter, S setter) {
    TPropInfo p = Make(name, TPropKind::Component);
    p.Get = [getter](const TComponent& c) { return TPropValue(static_cast<TComponent*>((static_cast<const C&>(c).*getter)())); };
    p.Set = [setter](TComponent& c, const TPropValue& v) {
      (static_cast<C&>(c).*setter)(dynamic_cast<T*>(std::get<TComponent*>(v)));
    };
    p.Default = TPropValue(static_cast<TComponent*>(nullptr));
    return Push(std::move(p));
  }
  // Sets the stored-test of the property added last.
  TPropertyBuilder& StoredIf(std::function<bool(const C&)> test) {
    out_.back().Stored = [test](const TComponent& c) { return test(static_cast<const C&>(c)); };
    return *this;
  }

private:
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

}  // namespace Rtl
