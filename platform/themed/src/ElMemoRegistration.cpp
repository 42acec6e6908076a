// Makes TElMemo known to form files.
#include "rtl/Published.h"
#include "themed/ElMemo.h"

namespace Themed {

namespace {

// A form's lines replace the memo's in one update.
void SetLines(TElMemo& memo, const std::vector<Rtl::String>& value) {
  auto& lines = memo.Lines();
  lines.BeginUpdate();
  // Add appends, so the old lines have to go first; an empty list from the form therefore leaves
  // the memo empty. EndUpdate has to follow BeginUpdate once all lines are in.
  lines.Clear();
  for (const Rtl::String& line : value) lines.Add(line);
  lines.EndUpdate();
}

void Register() {
  Rtl::RegisterComponentClass<TElMemo>({.Name = u"TElMemo", .Parent = u"TWinControl"},
                                       [](Rtl::TPropertyBuilder<TElMemo>& b) {
    b.Bool("ReadOnly", &TElMemo::ReadOnly, &TElMemo::SetReadOnly, false)
        .Bool("WantReturns", &TElMemo::WantReturns, &TElMemo::SetWantReturns, true)
        .Bool("WordWrap", &TElMemo::WordWrap, &TElMemo::SetWordWrap, true)
        .Color("Color", &TElMemo::Color, &TElMemo::SetColor, Rtl::clWindow)
        .Strings("Lines", [](const TElMemo& memo) -> const Rtl::TStrings& { return memo.Lines(); }, &SetLines);
  });
}

// Loading the library makes the class known.
[[maybe_unused]] const bool kRegistered = (Register(), true);

}  // namespace

}  // namespace Themed
