#pragma once
// The languages (and so the code pages) an 8-bit text may be read in, as
// the source-text loader knows them, the choice to let the loader find the
// page, and the one remembered for a folder.
#include <cstdint>
#include <optional>
#include <vector>

#include "rtl/String.h"

namespace QxDemo {

struct TLanguage {
  const char16_t* Name;
  uint32_t Lcid;  // what the loader takes
};

// The entry whose page the loader finds in each text, then one entry for
// each code page the loader reads.
const std::vector<TLanguage>& Languages();
constexpr int32_t kFindIt = 0;
// The entry for a text of that folder: the one chosen there before, else
// the language of a sample corpus folder of that name, else kFindIt.
int32_t LanguageOfFolder(const Rtl::String& folder);
// Remembers the choice for the folder (between runs too).
void RememberLanguage(const Rtl::String& folder, int32_t index);
// How the entry kFindIt reads once a text was read in that code page
// (the loader's number, 65001 and 1200/1201 for UTF-8 and UTF-16).
Rtl::String FoundPageName(uint32_t codePage);

}  // namespace QxDemo
