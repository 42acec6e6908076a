#pragma once
// The languages (and so the code pages) an 8-bit text may be read in, as
// the source-text loader knows them, and the one remembered for a folder.
#include <cstdint>
#include <optional>
#include <vector>

#include "rtl/String.h"

namespace QxDemo {

struct TLanguage {
  const char16_t* Name;
  uint32_t Lcid;  // what the loader takes
};

// One entry for each code page the loader reads; a choice the loader makes
// itself would be one more entry here.
const std::vector<TLanguage>& Languages();
// The entry for a text of that folder: the one chosen there before, else a
// guess from the sample corpus's folder names, else Western European.
int32_t LanguageOfFolder(const Rtl::String& folder);
// Remembers the choice for the folder (between runs too).
void RememberLanguage(const Rtl::String& folder, int32_t index);

}  // namespace QxDemo
