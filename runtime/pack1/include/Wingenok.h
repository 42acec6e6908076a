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

// The 256 UTF-16 units that the bytes of a single-byte code page (0:
// Windows-1252) stand for, control bytes as themselves, undecodable bytes
// as U+FFFD; nullptr for a multi-byte code page. Raises Rtl::Exception for an unknown code page.
const char16_t* SingleByteCodePageTable(uint32_t codePage);

// The text cipher of enciphered source texts. This is an obfuscation format
// that keeps texts from being read by accident; it is not a protection, and
// anyone with this code can read every such text.
//
// A header of at most SourceTextHeaderUnits units, NUL-terminated when
// shorter, keys the cipher. The body is NUL-terminated; enciphering maps
// every non-NUL unit to a non-NUL unit, so the length never changes.
constexpr int32_t SourceTextHeaderUnits = 51;
// The fixed argument that enciphered source texts are written with.
constexpr int32_t StagedIsItStandardArgument = 0x51C3;

// Prepares a header in place for StagedIsIt/StagedEncipher; reads at most
// SourceTextHeaderUnits units and keeps its length and its NUL. True when
// the header holds text.
bool IsItWordBufNuncaMuda(char16_t* header);
// Deciphers the NUL-terminated body in place with a prepared header.
void StagedIsIt(char16_t* body, const char16_t* header, int32_t argument);
// The inverse of StagedIsIt: enciphers a NUL-terminated body in place.
void StagedEncipher(char16_t* body, const char16_t* header, int32_t argument);

// Asks through the message-box service whether an existing file may be
// replaced; on OK keeps a copy beside it (name + ".bak", Rtl::BackupNameOf) first, written
// whole to a new file and renamed over an earlier backup only then.
bool OKToOverwriteWithBackup(const Rtl::String& fileName);
// The same question, without the copy: for callers that make the backup
// themselves once they know the file will be replaced.
bool AskOKToOverwriteWithBackup(const Rtl::String& fileName);
// The copy OKToOverwriteWithBackup keeps: written whole beside the backup's
// name and renamed over it, with the file's permission bits, and its owner
// and group where the process may set them (group bits are dropped when the
// group cannot be kept). A link at either name is never followed: a file
// that is a link is refused (EFCreateError naming it).
void KeepBackupCopy(const Rtl::String& fileName);

}  // namespace Wingenok
