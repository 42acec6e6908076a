// The paragraphs of a document editor as a string list.
#include "controls/DocumentStrings.h"

#include "DocumentEditor.h"

namespace Controls {

int32_t TDocumentStrings::Count() const { return FEditor.LineCount(); }

Rtl::String TDocumentStrings::Get(int32_t index) const { return FEditor.Line(index); }

void TDocumentStrings::Put(int32_t index, const Rtl::String& s) { FEditor.PutLine(index, s); }

void TDocumentStrings::Insert(int32_t index, const Rtl::String& s) { FEditor.InsertLine(index, s); }

void TDocumentStrings::Delete(int32_t index) { FEditor.DeleteLine(index); }

}  // namespace Controls
