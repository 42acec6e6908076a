#pragma once
// What a rich edit with links holds, as the tests compare it.
#include <string>
#include <vector>

#include "RichEditWithLinksU.h"

namespace LinksTest {

// The runs of characters with the given effect, as their texts.
inline std::vector<std::u16string> RunsWith(const Controls::TRichEdit& edit, uint32_t effect) {
  std::vector<std::u16string> runs;
  int32_t start = -1;
  for (int32_t p = 0; p <= edit.CharCount(); ++p) {
    // A paragraph break (CR) has the format of the next paragraph's start.
    const bool on = p < edit.CharCount() && edit.GetTextRange(p, p + 1) != u"\r" &&
                    (edit.GetCharFormatAt(p).dwEffects & effect) != 0;
    if (on && start < 0) start = p;
    if (!on && start >= 0) {
      runs.push_back(edit.GetTextRange(start, p));
      start = -1;
    }
  }
  return runs;
}

}  // namespace LinksTest
