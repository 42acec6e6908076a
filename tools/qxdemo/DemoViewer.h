#pragma once
// The demo's text viewer: the source-text rich edit, plus what a reader
// needs of it beyond the component (new colours for the hits it found,
// keeping one's place while the text is shown again).
#include "RicheditSourceTextU.h"

namespace QxDemo {

class TDemoViewer : public RicheditSourceTextU::TSourceTextRichEdit {
public:
  explicit TDemoViewer(Rtl::TComponent* AOwner);
  Rtl::String ClassName() const override { return u"TDemoViewer"; }

  // Gives the hits found last the keyword colours, without searching again.
  void RecolourHits();
  // The line shown at the top, and showing a line there.
  int32_t FirstVisibleLine();
  void ShowLineAtTop(int32_t line);
};

void RegisterDemoViewer();

}  // namespace QxDemo
