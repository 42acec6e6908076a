#pragma once
// The loader of source texts: a string list that reads UTF-16 text (either
// byte order, by its mark), 8-bit text in the code page of a language, and
// enciphered texts (".QXencrypted"), splits the text into lines itself with
// a table of paragraph starts, and maps file offsets to rich edit positions.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Basic_types.h"
#include "CodePageDetection.h"
#include "My_string_functions.h"
#include "Mykpsmall.h"
#include "Wingenok.h"
#include "rtl/OperationGuard.h"
#include "rtl/Streams.h"
#include "rtl/String.h"
#include "rtl/StringList.h"

namespace myFileStringlists {

// The language that is not given: each load finds the code page of its text
// (DetectedCodePage says which it chose), UTF-8 and UTF-16 without signature
// among them.
constexpr uint32_t LanguageAuto = 0xFFFFFFFF;

class TQXSourceTextFileStringList : public Rtl::TStringList {
public:
  explicit TQXSourceTextFileStringList(uint32_t ALanguage);
  ~TQXSourceTextFileStringList() override;
  TQXSourceTextFileStringList(const TQXSourceTextFileStringList&) = delete;
  TQXSourceTextFileStringList& operator=(const TQXSourceTextFileStringList&) = delete;

  // Notes whether the name ends in ".QXencrypted" (exactly), then loads the
  // file through LoadFromStream. File errors pass through.
  void LoadFromFile(const Rtl::String& FileName) override;
  // Replaces the lines and the table with the text from the stream's
  // position to its end.
  // A load yields after every line break; a second load from a handler
  // meanwhile, or from another thread, raises Rtl::EComponentBusy naming the
  // first.
  void LoadFromStream(Rtl::TStream& Stream) override;

  // The character position, in a rich edit showing this text (one
  // character per line break, no byte-order mark or UTF-8 signature), of a
  // byte offset of the file, also where characters take several bytes. An
  // offset at or past the text's end gives the end of the shown text (or as
  // far past it).
  int32_t RichedCharacterPosition(int32_t FileByte) const;

  uint32_t Language() const { return fLCID; }
  // Sets the language and the code page of the next 8-bit load.
  void SetLanguage(uint32_t value);
  const Mykpsmall::TProgressProc& ProgressProc() const { return fProgressProc; }
  void SetProgressProc(Mykpsmall::TProgressProc value) { fProgressProc = std::move(value); }
  // The fixed argument the text cipher of enciphered texts is keyed with.
  int32_t CipherArgument() const { return fCipherArgument; }
  void SetCipherArgument(int32_t value) { fCipherArgument = value; }

  // What the last load found.
  // Per line the offset where the next line starts (bytes of the file for
  // UTF-16, units of the converted text for 8-bit, a UTF-8 signature
  // counted as three); 300 entries at least,
  // growing by 100, spare entries 0.
  const Basic_types::TArray_of_integer& ParaStarts() const { return source_text_para_starts; }
  int32_t SizeInBytes() const { return Size_in_Bytes; }
  int32_t Codepage() const { return fCodepage; }
  // How the last load read its text: the code page (1200 and 1201 for
  // UTF-16, 65001 for UTF-8), whether a byte-order mark or signature said so,
  // and how sure the choice is (100 where a language or a mark gave it).
  const CodePageDetection::TDetectedCodePage& DetectedCodePage() const { return fDetected; }
  bool Encrypted() const { return encrypted; }
  bool WindowsFormat() const { return windows_format; }

  // The last text loaded was UTF-16.
  bool SaveUnicode = false;

protected:
  // Replaces the lines and the table by splitting the NUL-terminated text.
  void SetTextP(const char16_t* P);

private:
  // The bytes of a text that is not one unit per byte (a multi-byte page,
  // UTF-8) and where its decoding can restart, so that a byte offset finds
  // its unit.
  struct TByteMap {
    std::shared_ptr<const uint8_t[]> bytes;
    uint32_t codePage = 0;
    std::vector<My_string_functions::TDecodeRestart> restarts;
    // The units whose characters end at or before the byte; without bytes,
    // one unit per byte.
    int64_t UnitsBefore(int64_t byte, int64_t count) const;
  };

  // Splits the text from S up to end or its first NUL into lines that
  // stay spans of the text that holder keeps.
  void SplitText(std::shared_ptr<const char16_t> holder, const char16_t* S, const char16_t* end);
  void LoadStream(Rtl::TStream& Stream);
  void StoreParaStart(int32_t n, int64_t offset);
  void LoadUnicode(Rtl::TStream& Stream, bool bigEndian, int32_t markBytes);
  // The encoding of the text from the stream's position, which it keeps.
  CodePageDetection::TDetectedCodePage Detect(Rtl::TStream& Stream) const;
  void LoadEnciphered(Rtl::TStream& Stream, int64_t start, bool bigEndian);
  void LoadEightBit(Rtl::TStream& Stream);

  Basic_types::TArray_of_integer source_text_para_starts;
  int32_t Size_in_Bytes = 0;
  uint32_t fLCID = 0;
  Mykpsmall::TProgressProc fProgressProc;
  int32_t fCodepage = 0;
  bool encrypted = false;
  bool windows_format = false;
  // Lines of the last split that end with a line break.
  int32_t fLinesEndingInBreak = 0;
  // Units of a UTF-8 signature the last split skipped (counted by the table,
  // not shown).
  int32_t fSkippedSignature = 0;
  TByteMap fByteMap;
  CodePageDetection::TDetectedCodePage fDetected;
  // Bytes of the byte-order mark of the last UTF-16 text (none when its
  // encoding was found without one).
  int32_t fMarkBytes = 2;
  int32_t fCipherArgument = Wingenok::StagedIsItStandardArgument;
  Rtl::TOperationGuard fBusy;
};

// The bytes of an enciphered source text holding text: byte-order mark,
// the 51-unit header (header's first 51 units, padded with 0xFFFF) and the
// enciphered body (text up to its first NUL). For making such files; the
// loader reads them back when the name ends in ".QXencrypted".
std::vector<uint8_t> EncipheredSourceText(Rtl::StringView header, Rtl::StringView text, bool bigEndian,
                                          int32_t argument = Wingenok::StagedIsItStandardArgument);

}  // namespace myFileStringlists
