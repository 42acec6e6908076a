#pragma once
// Code pages, the text cipher, overwrite confirmation, screen resolution.
#include <cstdint>
#include "rtl/String.h"

namespace Wingenok {

// The default Windows ANSI code page of the language of a locale identifier;
// 0 (meaning Windows-1252) for 0 or an unknown language.
uint32_t LCIDToCodePage(uint32_t lcid);

// Swaps the two bytes of every unit in place up to the terminating NUL.
void StrSwapByteOrder(char16_t* text);

// Asks through the message-box service whether an existing file may be
// replaced; on OK keeps a copy beside it (name + ".bak") first.
bool OKToOverwriteWithBackup(const Rtl::String& fileName);

// The screen's logical dots per inch (96 without a screen). Implemented by
// QX6GeneralRuntimePack2.
int32_t PixelsPerInch();

}  // namespace Wingenok
