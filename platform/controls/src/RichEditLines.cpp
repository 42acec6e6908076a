// The paragraphs of TRichEdit as a string list, and their numbering.
#include "RichDocumentEditor.h"

namespace Controls {

TRichEditStrings::TRichEditStrings(TRichEdit& owner) : TDocumentStrings(*owner.FEditor), FOwner(owner) {}

void TRichEditStrings::Insert(int32_t index, const Rtl::String& s) {
  TDocumentStrings::Insert(index, s);
  Changed();
}

void TRichEditStrings::Delete(int32_t index) {
  TDocumentStrings::Delete(index);
  Changed();
}

void TRichEditStrings::Clear() {
  FOwner.Clear();
  Changed();
}

// A text that isn't empty gets a final line break, so "a\r\nb" comes back as "a\r\nb\r\n"; an
// empty one stays empty, with no stray blank line.
Rtl::String TRichEditStrings::Text() const {
  Rtl::String text = FOwner.Text();
  if (!text.empty()) text += u"\r\n";
  return text;
}

void TRichEditStrings::SetText(Rtl::StringView text) {
  FOwner.SetText(text);
  Changed();
}

void TRichEditStrings::SetUpdateState(bool updating) { FOwner.SetRedraw(!updating); }

TNumberingStyle TParaAttributes::Numbering() const { return FOwner.FEditor->Bulleted() ? nsBullet : nsNone; }

void TParaAttributes::SetNumbering(TNumberingStyle value) { FOwner.FEditor->SetBulleted(value == nsBullet); }

}  // namespace Controls
