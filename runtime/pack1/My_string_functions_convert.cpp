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

// Bytes below 0x40 are neither lead nor trail bytes in any multi-byte page
// here, so a text can be cut after one without splitting a character.
constexpr uint8_t FirstTrailByte = 0x40;
// Bytes decoded per converter call: the offsets of one call stay small.
constexpr int64_t WindowBytes = int64_t{1} << 16;

// Bytes that stand for themselves in every page but that the converter
// decodes otherwise.
std::array<bool, 256> MisdecodedControls(UConverter* c) {
  std::array<bool, 256> misdecoded{};
  for (int b = 0; b < 256; ++b) {
    if (!IsControlByte(static_cast<uint8_t>(b))) continue;
    const char byte = static_cast<char>(b);
    UChar out[4];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(c);
    const int32_t n = ucnv_toUChars(c, out, 4, &byte, 1, &err);
    misdecoded[static_cast<size_t>(b)] = U_FAILURE(err) || n != 1 || out[0] != b;
  }
  ucnv_reset(c);
  return misdecoded;
}

// Whole characters through ICU, flushed at the end, so a lead byte without
// its trail gives U+FFFD.
void DecodeWindow(UConverter* c, const char* src, const char* srcEnd, TUnitSink& sink, std::vector<int32_t>& offsets) {
  Rtl::String& out = sink.Out();
  const size_t used = out.size();
  // No byte gives more than one unit.
  const auto room = static_cast<size_t>(srcEnd - src) + 16;
  out.resize(used + room);
  std::vector<uint8_t>* const widths = sink.UnitBytes();
  if (widths && offsets.size() < room) offsets.resize(room);
  UChar* const base = reinterpret_cast<UChar*>(out.data()) + used;
  UChar* dst = base;
  const auto windowBytes = static_cast<int32_t>(srcEnd - src);
  UErrorCode err = U_ZERO_ERROR;
  ucnv_toUnicode(c, &dst, base + room, &src, srcEnd, widths ? offsets.data() : nullptr, true, &err);
  if (U_FAILURE(err)) throw Rtl::Exception(u"Code page conversion failed: " + Rtl::FromUtf8(u_errorName(err)));
  const auto units = static_cast<size_t>(dst - base);
  out.resize(used + units);
  if (!widths) return;
  // A character runs from its offset to the next character's; a second
  // unit of the same character has the same offset and counts no bytes.
  const size_t first = widths->size();
  widths->resize(first + units);
  int32_t nextStart = windowBytes;
  for (size_t k = units; k-- > 0;) {
    const bool sameCharacter = k > 0 && offsets[k - 1] == offsets[k];
    (*widths)[first + k] = sameCharacter ? 0 : static_cast<uint8_t>(std::clamp(nextStart - offsets[k], 0, 255));
    nextStart = offsets[k];
  }
}

void DecodeMultiByte(uint32_t codePage, const uint8_t* bytes, int64_t count, TUnitSink& sink) {
  ConverterPtr c = OpenCodePage(codePage);
  const std::array<bool, 256> misdecoded = MisdecodedControls(c.get());
  sink.Out().reserve(static_cast<size_t>(count));
  std::vector<int32_t> offsets;
  const char* const src = reinterpret_cast<const char*>(bytes);
  for (int64_t from = 0; from < count;) {
    // Up to the next misdecoded control byte, or past the window's size to
    // just after a byte that ends no character.
    int64_t to = from;
    const int64_t limit = from + WindowBytes;
    while (to < count && !misdecoded[bytes[to]]) {
      ++to;
      if (to >= limit && bytes[to - 1] < FirstTrailByte) break;
    }
    if (to > from) DecodeWindow(c.get(), src + from, src + to, sink, offsets);
    if (to < count && misdecoded[bytes[to]]) sink.Add(static_cast<char16_t>(bytes[to++]), 1);
    from = to;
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
