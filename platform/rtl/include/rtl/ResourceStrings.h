#pragma once
// Translatable messages: each is a named constant with an identifier and its
// default text; LoadResString reads it through a catalogue the host may load.
#include "rtl/String.h"

namespace Rtl {

struct TResourceString {
  const char* Identifier;
  const char16_t* Text;
};

String LoadResString(const TResourceString& rs);
// Loads a UTF-8 catalogue of "identifier=text" lines (later loads override
// earlier ones). Returns false when the file cannot be read.
bool LoadTranslationCatalogue(const String& fileName);
void ClearTranslationCatalogue();

}  // namespace Rtl
