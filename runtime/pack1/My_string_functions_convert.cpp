// 8-bit text to UTF-16 through ICU's converters for the Windows code pages.
// Single-byte pages go through a 256-unit table built once from ICU, so that
// every byte gives exactly one unit; multi-byte pages are decoded by ICU; a
// text that starts with the UTF-8 signature is decoded as UTF-8 whatever the
// page.
#include "My_string_functions.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "Wingenok.h"
#include "rtl/Exception.h"

namespace {

constexpr char16_t Replacement = 0xFFFD;

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Every byte sequence the code page does not define becomes U+FFFD (ICU's
// own substitute is U+001A for some pages).
void SubstituteReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                           UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  *err = U_ZERO_ERROR;
  const UChar sub = Replacement;
  ucnv_cbToUWriteUChars(args, &sub, 1, 0, err);
}

ConverterPtr OpenCodePage(uint32_t codePage) {
  const uint32_t cp = codePage == 0 ? 1252 : codePage;
  for (const char* prefix : {"windows-", "cp", "ibm-"}) {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open((prefix + std::to_string(cp)).c_str(), &err));
    if (U_SUCCESS(err) && c) {
      ucnv_setToUCallBack(c.get(), SubstituteReplacement, nullptr, nullptr, nullptr, &err);
      if (U_SUCCESS(err)) return c;
    }
  }
  throw Rtl::Exception(u"Unknown code page " + Rtl::IntToStr(cp));
}

// Control bytes stand for themselves in every page, as in the system's own
// converters: ICU's tables for 932 follow an IBM convention that swaps 0x1A,
// 0x1C and 0x7F.
constexpr bool IsControlByte(uint8_t b) { return b < 0x20 || b == 0x7F; }

// Bytes a page leaves undefined that ICU's table maps to a character.
struct TUndefinedByte {
  uint32_t codePage;
  uint8_t byte;
};
constexpr TUndefinedByte kUndefinedBytes[] = {{1253, 0xAA}};

using ByteTable = std::array<char16_t, 256>;

std::unique_ptr<ByteTable> BuildByteTable(UConverter* c, uint32_t codePage) {
  auto table = std::make_unique<ByteTable>();
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    UChar out[4];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(c);
    const int32_t n = ucnv_toUChars(c, out, 4, &byte, 1, &err);
    (*table)[static_cast<size_t>(b)] = (U_SUCCESS(err) && n == 1) ? static_cast<char16_t>(out[0]) : Replacement;
    if (IsControlByte(static_cast<uint8_t>(b))) (*table)[static_cast<size_t>(b)] = static_cast<char16_t>(b);
  }
  for (const TUndefinedByte& u : kUndefinedBytes)
    if (u.codePage == codePage) (*table)[u.byte] = Replacement;
  return table;
}

// Appends units and, when asked, how many bytes each unit ends: a
// character's bytes go to its first unit, 0 to a second (surrogate) unit.
class TUnitSink {
public:
  TUnitSink(Rtl::String& out, std::vector<uint8_t>* unitBytes) : out_(out), unitBytes_(unitBytes) {}
  void Add(char16_t u, uint8_t bytes) {
    out_.push_back(u);
    if (unitBytes_) unitBytes_->push_back(bytes);
  }
  void AddCodePoint(UChar32 c, uint8_t bytes) {
    if (U_IS_BMP(c)) {
      Add(static_cast<char16_t>(c), bytes);
    } else {
      Add(U16_LEAD(c), bytes);
      Add(U16_TRAIL(c), 0);
    }
  }
  Rtl::String& Out() { return out_; }
  std::vector<uint8_t>* UnitBytes() { return unitBytes_; }

private:
  Rtl::String& out_;
  std::vector<uint8_t>* unitBytes_;
};

// One run of bytes without control bytes through ICU; the converter is
// flushed at the run's end, so a lead byte without its trail gives U+FFFD.
void DecodeRun(UConverter* c, const char* src, const char* srcEnd, TUnitSink& sink, std::vector<int32_t>& offsets) {
  Rtl::String& out = sink.Out();
  const size_t used = out.size();
  // No byte gives more than one unit, so one call decodes the whole run.
  const auto room = static_cast<size_t>(srcEnd - src) + 16;
  out.resize(used + room);
  if (sink.UnitBytes() && offsets.size() < room) offsets.resize(room);
  UChar* const base = reinterpret_cast<UChar*>(out.data()) + used;
  UChar* dst = base;
  const char* const runStart = src;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_toUnicode(c, &dst, base + room, &src, srcEnd, sink.UnitBytes() ? offsets.data() : nullptr, true, &err);
  if (U_FAILURE(err)) throw Rtl::Exception(u"Code page conversion failed: " + Rtl::FromUtf8(u_errorName(err)));
  const auto units = static_cast<size_t>(dst - base);
  out.resize(used + units);
  if (std::vector<uint8_t>* widths = sink.UnitBytes()) {
    // Each unit's character ends where the next character starts.
    const auto runBytes = static_cast<int32_t>(srcEnd - runStart);
    int32_t end = 0;
    for (size_t k = 0; k < units; ++k) {
      int32_t next = runBytes;
      for (size_t j = k + 1; j < units; ++j)
        if (offsets[j] > offsets[k]) {
          next = offsets[j];
          break;
        }
      const bool sameCharacter = k > 0 && offsets[k] == offsets[k - 1];
      widths->push_back(sameCharacter ? 0 : static_cast<uint8_t>(std::clamp(next - end, 0, 255)));
      if (!sameCharacter) end = next;
    }
  }
}

void DecodeMultiByte(uint32_t codePage, const uint8_t* bytes, int64_t count, TUnitSink& sink) {
  ConverterPtr c = OpenCodePage(codePage);
  sink.Out().reserve(static_cast<size_t>(count));
  std::vector<int32_t> offsets;
  const char* const src = reinterpret_cast<const char*>(bytes);
  int64_t runStart = 0;
  for (int64_t i = 0; i <= count; ++i) {
    if (i < count && !IsControlByte(bytes[i])) continue;
    // No page uses a control byte inside a character, so runs end there.
    if (i > runStart) DecodeRun(c.get(), src + runStart, src + i, sink, offsets);
    if (i < count) sink.Add(static_cast<char16_t>(bytes[i]), 1);
    runStart = i + 1;
  }
}

constexpr uint8_t Utf8Signature[] = {0xEF, 0xBB, 0xBF};

bool StartsWithUtf8Signature(const uint8_t* bytes, int64_t count) {
  return count >= 3 && std::equal(std::begin(Utf8Signature), std::end(Utf8Signature), bytes);
}

// The signature stays as its three units, as a single-byte page would give
// it, so that readers that skip it find it; each ill-formed sequence becomes
// one U+FFFD.
void DecodeUtf8(const uint8_t* bytes, int64_t count, TUnitSink& sink) {
  sink.Out().reserve(static_cast<size_t>(count));
  for (uint8_t b : Utf8Signature) sink.Add(b, 1);
  for (int64_t i = 3; i < count;) {
    const int64_t from = i;
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, count, c);
    sink.AddCodePoint(c, static_cast<uint8_t>(i - from));
  }
}

Rtl::String Convert(uint32_t codePage, const uint8_t* bytes, int64_t count, std::vector<uint8_t>* unitBytes) {
  Rtl::String out;
  if (unitBytes) unitBytes->clear();
  if (count <= 0 || !bytes) return out;
  TUnitSink sink(out, unitBytes);
  if (StartsWithUtf8Signature(bytes, count)) {
    DecodeUtf8(bytes, count, sink);
  } else if (const char16_t* table = Wingenok::SingleByteCodePageTable(codePage)) {
    out.resize(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) out[static_cast<size_t>(i)] = table[bytes[i]];
    if (unitBytes) unitBytes->assign(static_cast<size_t>(count), 1);
  } else {
    DecodeMultiByte(codePage, bytes, count, sink);
  }
  return out;
}

}  // namespace

namespace Wingenok {

const char16_t* SingleByteCodePageTable(uint32_t codePage) {
  static std::mutex guard;
  static std::map<uint32_t, std::unique_ptr<ByteTable>> tables;  // null: multi-byte
  const uint32_t cp = codePage == 0 ? 1252 : codePage;
  std::lock_guard lock(guard);
  auto it = tables.find(cp);
  if (it == tables.end()) {
    ConverterPtr c = OpenCodePage(cp);
    it = tables.emplace(cp, ucnv_getMaxCharSize(c.get()) == 1 ? BuildByteTable(c.get(), cp) : nullptr).first;
  }
  return it->second ? it->second->data() : nullptr;
}

}  // namespace Wingenok

namespace My_string_functions {

Rtl::String ConvertedToWideString(uint32_t codePage, const uint8_t* bytes, int64_t count) {
  return Convert(codePage, bytes, count, nullptr);
}

Rtl::String ConvertedToWideString(uint32_t codePage, const uint8_t* bytes, int64_t count,
                                  std::vector<uint8_t>& unitBytes) {
  return Convert(codePage, bytes, count, &unitBytes);
}

bool IsUTF8Signature(const uint8_t* bytes, int64_t count) { return StartsWithUtf8Signature(bytes, count); }

}  // namespace My_string_functions
