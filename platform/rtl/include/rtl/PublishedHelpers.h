#pragma once
// Small helpers for registering a class: palette images written as text and
// published properties that can be read but not set.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "rtl/Published.h"

namespace Rtl {

// The bytes of an image given as text lines (an XPM), for TClassInfo::PaletteBitmap.
inline std::vector<uint8_t> TextImageBytes(std::initializer_list<std::string_view> lines) {
  std::vector<uint8_t> bytes;
  for (std::string_view line : lines) bytes.insert(bytes.end(), line.begin(), line.end());
  return bytes;
}

// A published Boolean that the designer shows but a form file never stores
// (it has no setter).
template <class C>
TPropInfo ReadOnlyBoolProperty(const char* name, bool (C::*getter)() const) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TPropKind::Boolean;
  p.Get = [getter](const TComponent& c) { return TPropValue((static_cast<const C&>(c).*getter)()); };
  p.Stored = [](const TComponent&) { return false; };
  return p;
}

}  // namespace Rtl
