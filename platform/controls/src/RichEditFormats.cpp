// Character formats of TRichEdit: formatting by scope, batches of runs, and
// the format of a character read back.
#include "RichDocumentEditor.h"

namespace Controls {

bool TRichEdit::SetCharFormat(uint32_t scope, const CHARFORMAT2W& format) {
  if (scope & SCF_ALL) {
    FEditor->Format(0, FEditor->CharCount(), format);
    return true;
  }
  if (!(scope & SCF_SELECTION)) {
    FEditor->FormatTyping(format);
    return true;
  }
  auto [start, end] = FEditor->Selection();
  if (start == end && (scope & SCF_WORD)) {
    if (!FEditor->WordAt(start, start, end)) end = start;
  }
  if (start == end) {
    FEditor->FormatTyping(format);
    return true;
  }
  FEditor->Format(start, end, format);
  return true;
}

void TRichEdit::SetCharFormatOfRange(int32_t start, int32_t length, const CHARFORMAT2W& format) {
  // An empty or negative length changes nothing; start 5 with length 3 formats from 5 up to, not
  // including, 8.
  if (length <= 0) return;
  FEditor->Format(start, start + length, format);
}

void TRichEdit::ApplyFormatRuns(std::span<const CHARFORMAT2W> formats, std::span<const TFormatRun> runs) {
  FEditor->ApplyFormatRuns(formats, runs);
}

CHARFORMAT2W TRichEdit::GetCharFormatAt(int32_t position) const {
  FEditor->FlushFormats();
  return FEditor->FormatAt(FEditor->Clamp(position), FAutoUrl, Font(), FBackground);
}

}  // namespace Controls
