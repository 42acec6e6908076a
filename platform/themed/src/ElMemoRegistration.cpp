// Makes TElMemo known to form files.
#include "rtl/Published.h"
#include "themed/ElMemo.h"

namespace Themed {

namespace {

// The memo's lines, stored as a list of strings.
Rtl::TPropInfo LinesProperty() {
  Rtl::TPropInfo p;
  p.Name = "Lines";
  p.Kind = Rtl::TPropKind::Strings;
  p.Get = [](const Rtl::TComponent& c) {
    const auto& lines = static_cast<const TElMemo&>(c).Lines();
    std::vector<Rtl::String> out;
    for (int32_t i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
    return Rtl::TPropValue(std::move(out));
  };
  p.Set = [](Rtl::TComponent& c, const Rtl::TPropValue& v) {
    auto& lines = static_cast<TElMemo&>(c).Lines();
    lines.BeginUpdate();
    lines.Clear();
    for (const Rtl::String& line : std::get<std::vector<Rtl::String>>(v)) lines.Add(line);
    lines.EndUpdate();
  };
  p.Default = Rtl::TPropValue(std::vector<Rtl::String>{});
  return p;
}

const bool kMemoRegistered = [] {
  Rtl::TClassInfo info;
  info.ClassName = u"TElMemo";
  info.ParentClassName = u"TWinControl";
  info.Create = [](Rtl::TComponent* owner) -> Rtl::TComponent* { return new TElMemo(owner); };
  Rtl::TPropertyBuilder<TElMemo>(info.Properties)
      .Bool("ReadOnly", &TElMemo::ReadOnly, &TElMemo::SetReadOnly, false)
      .Bool("WantReturns", &TElMemo::WantReturns, &TElMemo::SetWantReturns, true)
      .Bool("WordWrap", &TElMemo::WordWrap, &TElMemo::SetWordWrap, true)
      .Color("Color", &TElMemo::Color, &TElMemo::SetColor, Rtl::clWindow);
  info.Properties.push_back(LinesProperty());
  Rtl::RegisterClass(std::move(info));
  return true;
}();

}  // namespace

}  // namespace Themed
