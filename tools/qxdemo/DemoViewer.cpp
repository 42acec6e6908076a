#include "DemoViewer.h"

#include <algorithm>
#include <vector>

#include "Rtf_utils.h"
#include "rtl/Published.h"

namespace QxDemo {

TDemoViewer::TDemoViewer(Rtl::TComponent* AOwner) : TSourceTextRichEdit(AOwner) {}

void TDemoViewer::RecolourHits() {
  const Useful_classes::TDoubleLongIntList& found = HighlightPositions();
  std::vector<Useful_classes::double_longint_rec> hits;
  hits.reserve(static_cast<size_t>(found.Count()));
  for (int32_t i = 0; i < found.Count(); ++i)
    if (const auto hit = found.GetADouble(i); hit.first >= 0) hits.push_back(hit);
  Rtf_utils::RichEdit_ColourSections(*this, CorTextoKW(), CorTextoFundoKW(), EstiloTextoKW(), hits);
}

int32_t TDemoViewer::FirstVisibleLine() {
  if (!HandleAllocated()) return 0;
  const int32_t top = CharFromPos(Controls::TPoint{2, 2});
  if (top <= 0) return 0;
  const Rtl::String before = GetTextRange(0, top);
  return static_cast<int32_t>(std::count(before.begin(), before.end(), u'\r'));
}

void TDemoViewer::ShowLineAtTop(int32_t line) {
  if (!HandleAllocated() || line <= 0) return;
  const Rtl::String text = GetTextRange(0, CharCount());
  int32_t position = 0;
  for (int32_t seen = 0; position < static_cast<int32_t>(text.size()) && seen < line; ++position)
    if (text[static_cast<size_t>(position)] == u'\r') ++seen;
  // From the end back up, the line comes to rest at the top.
  ScrollPositionIntoView(CharCount());
  ScrollPositionIntoView(position);
}

void RegisterDemoViewer() {
  Rtl::RegisterComponentClass<TDemoViewer>({.Name = u"TDemoViewer", .Parent = u"TSourceTextRichEdit"},
                                           [](Rtl::TPropertyBuilder<TDemoViewer>&) {});
}

}  // namespace QxDemo
